#pragma once
// The text of a settings file that a person can read and edit by hand:
//
//   name=value            values of the unnamed section come first
//   [Сетки]
//   Плоские=1
//
// UTF-8, one value per line. Lines that start with ";" or "#" are comments.
// Blanks around names and values are dropped. Names and values are written as
// they are unless that would not read back the same (a line break, a blank at
// either end, an opening quote; in a name also "=" or an opening "[", ";", "#"):
// such a text is written in double quotes with \\, \", \n and \r as escapes
//
//   [Сетки]
//   "a=b"=" отступ"
//
// and only a text that is wholly such a quoted text is read with its escapes,
// so values typed by hand with quotes and backslashes in them read as typed.
// Names compare without regard to letter case, as registry names do, and keep the
// spelling they were first written with.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tav {

using NamedValues = std::vector<std::pair<QString, QString>>;

class IniDocument final {
public:
    static IniDocument parse(const QByteArray &utf8);
    QByteArray toUtf8() const;

    std::optional<QString> value(const QString &section, const QString &name) const;
    void setValue(const QString &section, const QString &name, const QString &value);
    // Drops the section with all its values; the unnamed section is emptied.
    void removeSection(const QString &section);
    // The section afterwards holds exactly these values, in this order.
    void replaceSection(const QString &section, const NamedValues &values);

    QStringList sectionNames() const;
    QStringList valueNames(const QString &section) const;

private:
    struct Section {
        QString name;
        NamedValues values;
    };

    Section &findOrAdd(const QString &section);

    // The unnamed section is always the first one.
    std::vector<Section> sections_{Section{}};
};

} // namespace tav
