#pragma once
// How the change journal reads to a user: tables by their registers' names,
// columns by their labels, values as the grids show them (money with kopecks,
// dates the Russian way, flags as "да"/"нет", a person, a kind of payment or
// a relation with its name after its number).
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace tav {

class Database;

// "Платежи" for PAY; the name itself for a table the journal does not know.
QString journalTableTitle(const QString& table);
// The table a title or a name stands for ("Платежи", "pay"): its name, or empty.
QString journalTableNamed(const QString& titleOrName);
// "Счетчик — предыдущий — показания" for PAY.OLD_COUNTER; the column's name for an unknown one.
QString journalColumnLabel(const QString& table, const QString& column);
// "Добавление", "Изменение", "Удаление" for I, U, D.
QString journalKindText(const QString& kind);

class JournalTexts {
public:
    // Names are read from `db` when first needed; a list the user may not
    // read leaves the numbers alone.
    explicit JournalTexts(Database& db, const QLocale& locale = QLocale());

    // A value as the journal stored it (nullopt: NULL) as the user reads it.
    QString value(const QString& table, const QString& column, const std::optional<QString>& stored);
    // A person's number with the short name: "17 — Иванов И.И.".
    QString person(const QVariant& id);

private:
    enum class List { Persons, PayKinds, Relations, Categories };
    QString named(List list, const QString& id);
    const QHash<QString, QString>& names(List list);

    Database& db;
    QLocale locale;
    QHash<int, QHash<QString, QString>> loaded;   // by list: id -> name
};

} // namespace tav
