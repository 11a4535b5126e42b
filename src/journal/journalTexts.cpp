/*
 * Maps the journal's raw table names, column names, change kinds and stored values to the words
 * users see. Static tables give each known column a label and a Kind, and each known table a
 * title; names not listed come back as stored. JournalTexts formats a value by its column's Kind.
 * For persons, payment kinds, relations and categories it appends the name read from the database.
 * Each of those four lists is read at most once per JournalTexts and kept in loaded, so only a new
 * object sees names changed since.
 */
#include "journalTexts.h"

#include "database.h"
#include "error.h"
#include "fieldDef.h"
#include "valueFormat.h"

#include <QDateTime>

namespace tav {

namespace {

// How a stored value is shown; a column missing from columnTexts counts as Text.
enum class Kind { Text, Number, Money, Litres, Date, DateTime, Flag, Boolean, Photo, Person, PayKind, Relation, Category, Fuel };

// The label separates heading levels with '|'; journalColumnLabel passes it through FieldDef to
// get the shown name.
struct ColumnText {
    const char* table;
    const char* column;
    const char* label;
    Kind kind = Kind::Text;
};

// The labels of the registers' columns; where a column has none of its own,
// the title under which the windows show it.
const ColumnText columnTexts[] = {
    {"MEMBER", "ID", "№ п/п", Kind::Number},
    {"MEMBER", "F", "Человек|Фамилия"},
    {"MEMBER", "I", "Человек|Имя"},
    {"MEMBER", "O", "Человек|Отчество"},
    {"MEMBER", "ADRESS", "Контакты|Адрес"},
    {"MEMBER", "WORK_PLACE", "Контакты|Место работы"},
    {"MEMBER", "PHONE", "Телефоны|домашний"},
    {"MEMBER", "PASSPORT_NUMBER", "Паспорт|серия и номер"},
    {"MEMBER", "PASSPORT_GRAND", "Паспорт|кем выдан"},
    {"MEMBER", "PASSPORT_DATE", "Паспорт|дата выдачи", Kind::Date},
    {"MEMBER", "CANDIDAT", "Кандидат", Kind::Flag},
    {"MEMBER", "PHONE2", "Телефоны|рабочий"},
    {"MEMBER", "CELLPHONE", "Телефоны|мобильный"},
    {"MEMBER", "CELLPHONE2", "Телефоны|мобильный-2"},
    {"MEMBER", "CHECK_INFO", "Актуально", Kind::Flag},
    {"MEMBER", "COMMENT", "Примечание"},
    {"MEMBER", "BD", "Дата рождения", Kind::Date},
    {"MEMBER", "PHOTO", "Фото", Kind::Photo},
    {"MEMBER", "PASS_DATE", "Пропуск выдан", Kind::Date},
    {"MEMBER", "PRIVAT_COMMENT", "Внутренний комментарий"},
    {"MEMBER", "EMAIL", "E-mail"},
    {"MEMBER", "ENTER_DATE", "Дата вступления", Kind::Date},
    {"MEMBER", "ATTORNEY", "Дата доверенности", Kind::Date},
    {"BOX", "ID", "№ п/п", Kind::Number},
    {"BOX", "OWNER_ID", "Владелец", Kind::Person},
    {"BOX", "PROPERTY", "В собственности", Kind::Flag},
    {"BOX", "COMMENT", "Примечание"},
    {"BOX", "NORMATIV", "Плата в год", Kind::Number},
    {"BOX", "PROP_DATE", "Собственность|дата", Kind::Date},
    {"BOX", "HISTORY", "История"},
    {"BOX", "CATEGORY_ID", "Категория", Kind::Category},
    {"RENTER", "BOX_ID", "Бокс", Kind::Number},
    {"RENTER", "MEMBER_ID", "Арендатор", Kind::Person},
    {"RENTER", "BR_ID", "Отношение", Kind::Relation},
    {"CAR", "GOS_NUMBER", "Автомобиль|гос. номер"},
    {"CAR", "MARK", "Автомобиль|марка"},
    {"CAR", "MODEL", "Автомобиль|модель"},
    {"CAR", "MADE_YEAR", "Автомобиль|год выпуска", Kind::Number},
    {"CAR", "COLOR", "Автомобиль|цвет"},
    {"CAR", "OWNER", "Владелец", Kind::Person},
    {"CAR", "OUT_DOOR", "На площадке|ставит", Kind::Flag},
    {"CAR", "PERSIST_OUT_DOOR", "На площадке|постоянно", Kind::Flag},
    {"CAR", "CARD", "Карточка"},
    {"CAR", "V", "Объем двигателя, л.", Kind::Litres},
    {"CAR", "POWER", "Мощность, л.с.", Kind::Number},
    {"CAR", "FUEL", "Топливо", Kind::Fuel},
    {"CAR", "ACTUAL", "Автомобиль|в наличии", Kind::Boolean},
    {"CAR", "TICKET", "TICKET", Kind::Number},
    {"CAR", "SECTOR", "Стоянка|сектор"},
    {"CAR", "N", "Стоянка|номер", Kind::Number},
    {"CAR", "COMMENT", "Примечание"},
    {"DRIVER", "CAR_N", "Автомобиль"},
    {"DRIVER", "MEMBER_ID", "Водитель", Kind::Person},
    {"PAY", "MEMBER_ID", "Плательщик", Kind::Person},
    {"PAY", "STAMP", "Дата, время", Kind::DateTime},
    {"PAY", "AMOUNT", "Сумма", Kind::Money},
    {"PAY", "DOC", "Документ"},
    {"PAY", "KIND", "Платеж", Kind::PayKind},
    {"PAY", "BOX_ID", "Бокс", Kind::Number},
    {"PAY", "INFO", "Примечание"},
    {"PAY", "Y", "Год", Kind::Number},
    {"PAY", "COUNTER", "Счетчик|текущее", Kind::Number},
    {"PAY", "N", "Номер ордера", Kind::Number},
    {"PAY", "OLD_COUNTER", "Счетчик|предыдущий|показания", Kind::Number},
    {"PAY", "OLD_DATE", "Счетчик|предыдущий|дата", Kind::Date},
};

const std::pair<const char*, const char*> tableTitles[] = {
    {"MEMBER", "Персоны"}, {"BOX", "Боксы"},         {"RENTER", "Аренда"},
    {"CAR", "Автомобили"}, {"DRIVER", "Водители"}, {"PAY", "Платежи"},
};

// Linear search over columnTexts; both names must match exactly, case included.
const ColumnText* columnText(const QString& table, const QString& column) {
    for (const ColumnText& c : columnTexts)
        if (table == QLatin1StringView(c.table) && column == QLatin1StringView(c.column)) return &c;
    return nullptr;
}

QString yesNo(bool yes) { return yes ? QStringLiteral("да") : QStringLiteral("нет"); }

} // namespace

// Exact, case-sensitive match on the table name; an unknown name comes back unchanged.
QString journalTableTitle(const QString& table) {
    for (const auto& [name, title] : tableTitles)
        if (table == QLatin1StringView(name)) return QString::fromUtf8(title);
    return table;
}

// Accepts the name or the title in any case, so "pay" or "платежи" both give "PAY"; the result is
// empty when neither matches.
QString journalTableNamed(const QString& titleOrName) {
    for (const auto& [name, title] : tableTitles)
        if (titleOrName.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0 ||
            titleOrName.compare(QString::fromUtf8(title), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(name);
    return {};
}

// Goes through FieldDef so the label is shaped as the grids shape theirs; an unknown column shows
// its raw name.
QString journalColumnLabel(const QString& table, const QString& column) {
    const ColumnText* c = columnText(table, column);
    if (!c) return column;
    FieldDef def;
    def.label = QString::fromUtf8(c->label);
    return def.displayName();
}

// Any code other than I, U or D is returned as it is.
QString journalKindText(const QString& kind) {
    if (kind == u"I") return QStringLiteral("Добавление");
    if (kind == u"U") return QStringLiteral("Изменение");
    if (kind == u"D") return QStringLiteral("Удаление");
    return kind;
}

JournalTexts::JournalTexts(Database& database, const QLocale& textLocale) : db(database), locale(textLocale) {}

QString JournalTexts::value(const QString& table, const QString& column, const std::optional<QString>& stored) {
    // NULL gives an empty string, so it reads the same as stored empty text.
    if (!stored) return {};
    const QString& v = *stored;
    const ColumnText* c = columnText(table, column);
    switch (c ? c->kind : Kind::Text) {
    case Kind::Text:
    case Kind::Number: return v;
    case Kind::Money: return ValueFormat(FieldKind::Number, QStringLiteral("#,##0.00")).text(v.toDouble(), locale);
    case Kind::Litres: return ValueFormat(FieldKind::Number, QStringLiteral("#,##0.0")).text(v.toDouble(), locale);
    // Expects ISO yyyy-MM-dd; text that does not parse gives an invalid date, whose text is empty.
    case Kind::Date: return QDate::fromString(v, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::DateTime:
        // Only the first 19 characters are read, which drops fractional seconds: "2026-03-05
        // 10:15:00.0000" shows as "05.03.2026 10:15:00".
        return QDateTime::fromString(v.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
            .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    // Flag maps 0 and 1 and leaves any other text as is; Boolean compares with TRUE, so anything
    // else, FALSE included, reads "нет".
    case Kind::Flag: return v == u"0" || v == u"1" ? yesNo(v == u"1") : v;
    case Kind::Boolean: return yesNo(v == u"TRUE");
    // The stored number is shown with the locale's digit grouping, followed by "байт".
    case Kind::Photo: return QStringLiteral("%1 байт").arg(locale.toString(v.toLongLong()));
    case Kind::Person: return person(v);
    case Kind::PayKind: return named(List::PayKinds, v);
    case Kind::Relation: return named(List::Relations, v);
    case Kind::Category: return named(List::Categories, v);
    // Fuel maps 0 and 1 and shows any other code as stored.
    case Kind::Fuel: return v == u"0" ? QStringLiteral("бензин") : v == u"1" ? QStringLiteral("дизтопливо") : v;
    }
    return v;
}

QString JournalTexts::person(const QVariant& id) {
    // A null id gives an empty string; otherwise the id's text is looked up among the persons.
    return id.isNull() ? QString() : named(List::Persons, id.toString());
}

QString JournalTexts::named(List list, const QString& id) {
    const QString name = names(list).value(id);
    // Id 5 with the name "Гараж" gives "5 — Гараж"; an id that is not found, or whose name is
    // empty, shows alone.
    return name.isEmpty() ? id : id + QStringLiteral(" — ") + name;
}

// The statements are indexed by List's value, so their order must follow the enum.
const QHash<QString, QString>& JournalTexts::names(List list) {
    const auto known = loaded.constFind(int(list));
    if (known != loaded.cend()) return *known;
    static const char* const statements[] = {
        "select ID, fio(F, I, O) from MEMBER",
        "select ID, NAME from PAYKIND",
        "select ID, NAME from BR",
        "select ID, NAME from CATEGORY",
    };
    QHash<QString, QString> found;
    try {
        // Ids are keyed by their text form, matching the strings that value and person look up;
        // names are trimmed.
        for (const QVariantList& r : db.select(QString::fromLatin1(statements[int(list)])))
            found.insert(r.value(0).toString(), r.value(1).toString().trimmed());
    } catch (const Error&) {
        // Not readable by this user (or no such list): the numbers stand alone.
    }
    // Whatever found holds is cached, even after an Error, so this object never asks for that list
    // again and its ids show without names.
    return loaded[int(list)] = found;
}

} // namespace tav
