#pragma once
// vCard text: writing vCard 3.0 cards (RFC 2426) with the format's escaping
// and line folding, and reading cards of any version written by us or by
// other programs.
#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

namespace tav::vcard {

// One content line: [group.]NAME;PARAM=VALUE:value. The value is kept as
// written (escaped); the functions below take it apart.
struct Property {
    QString group;
    QString name;                        // upper case
    QMultiMap<QString, QString> params;  // names upper case, values unquoted
    QString value;

    bool hasType(const QString& type) const;   // TYPE=cell or TYPE="home,voice", any case
};

struct Card {
    QList<Property> properties;   // without BEGIN, END and VERSION
    QString version;

    const Property* find(const QString& name) const;
    QList<const Property*> all(const QString& name) const;
};

// Escapes a text value as vCard 3.0 wants it: backslash, comma, semicolon and
// line breaks (CR LF, CR or LF become "\n").
QString escapeText(const QString& text);
// Joins components with ";", each escaped.
QString structured(const QStringList& components);

// Undoes the escapes of a text value ("\n" and "\N" become a line feed).
QString unescapeText(const QString& value);
// Splits at unescaped separators (',' for lists, ';' for components), each part unescaped.
QStringList splitValue(const QString& value, QChar separator);

// Builds a card line by line; the result is UTF-8 with CR LF line ends and
// lines folded at 75 octets without splitting a character.
class Writer final {
public:
    Writer();   // BEGIN:VCARD and VERSION:3.0
    // `params` are written as given ("TYPE=cell"); `value` must already be escaped.
    void add(const QString& name, const QString& value, const QStringList& params = {});
    QByteArray finish();   // END:VCARD

private:
    QByteArray text;
};

// Folds one unfolded content line (UTF-8, no line end) into lines of at most
// 75 octets, each continuation starting with a space; appends CR LF.
QByteArray fold(const QByteArray& line);

// Reads every card of a text (UTF-8); lines that are not content lines are
// skipped. Throws tav::Error when a card is not closed.
QList<Card> parse(const QByteArray& text);

} // namespace tav::vcard
