/*
 * Reads and writes vCard text. Parsing unfolds continuation lines and splits each line into group,
 * upper-cased name, parameters and raw value. It collects the properties between BEGIN:VCARD and
 * END:VCARD at the outermost level into cards. Values stay escaped until splitValue or
 * unescapeText is applied. For writing, Writer frames a 3.0 card and add joins name, parameters
 * and an already escaped value. fold breaks each line at 75 octets without splitting a UTF-8
 * character.
 */
#include "vcard.h"

#include "error.h"

#include <utility>

namespace tav::vcard {

namespace {

constexpr int MaxLineOctets = 75;

// Splits a text into its unfolded lines: a line starting with a space or a tab
// continues the one before (the one whitespace character is dropped).
QStringList unfoldedLines(const QByteArray& text) {
    QStringList lines;
    QByteArray current;
    bool haveCurrent = false;
    // Splitting on LF and dropping a trailing CR accepts both CRLF and bare LF line ends.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // A continuation before any line has been seen starts a line of its own, with its
        // whitespace kept.
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t') && haveCurrent) {
            current += line.mid(1);
            continue;
        }
        // Lines are decoded from UTF-8 only after joining, so a character folded across two lines
        // is restored whole.
        if (haveCurrent) lines.append(QString::fromUtf8(current));
        current = line;
        haveCurrent = true;
    }
    if (haveCurrent) lines.append(QString::fromUtf8(current));
    return lines;
}

// The position of the first `wanted` character outside double quotes, from `from`.
qsizetype findUnquoted(const QString& line, QChar wanted, qsizetype from) {
    bool quoted = false;
    for (qsizetype i = from; i < line.size(); ++i) {
        // A quote toggles the quoted state, so a colon or semicolon inside "..." is skipped; an
        // unclosed quote hides the rest of the line.
        if (line[i] == u'"') quoted = !quoted;
        else if (!quoted && line[i] == wanted) return i;
    }
    return -1;
}

QString unquoted(QString value) {
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
    return value;
}

// "NAME;P=V;P2="a,b":value" -> Property; false for a line that is none.
bool parseLine(const QString& line, Property& property) {
    const qsizetype colon = findUnquoted(line, u':', 0);
    // No colon, or a colon at the start, means no name, and parse skips the line.
    if (colon <= 0) return false;
    const QString head = line.left(colon);
    // The value is everything after the first unquoted colon, so NOTE:a:b gives the value a:b.
    property.value = line.mid(colon + 1);
    qsizetype paramStart = findUnquoted(head, u';', 0);
    QString name = paramStart < 0 ? head : head.left(paramStart);
    // The group keeps its case: "item1.TEL" gives group item1 and name TEL.
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
        property.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    property.name = name.trimmed().toUpper();
    if (property.name.isEmpty()) return false;
    while (paramStart >= 0) {
        const qsizetype next = findUnquoted(head, u';', paramStart + 1);
        const QString param = head.mid(paramStart + 1, next < 0 ? -1 : next - paramStart - 1);
        const qsizetype equals = param.indexOf(u'=');
        if (equals < 0) property.params.insert(QStringLiteral("TYPE"), param);   // the older bare form: HOME
        else property.params.insert(param.left(equals).trimmed().toUpper(), unquoted(param.mid(equals + 1)));
        paramStart = next;
    }
    return true;
}

} // namespace

bool Property::hasType(const QString& type) const {
    // Each TYPE value may be a comma list: TYPE="home,voice" matches "home" and "VOICE".
    for (const QString& value : params.values(QStringLiteral("TYPE")))
        for (const QString& one : value.split(u','))
            if (one.trimmed().compare(type, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const Property* Card::find(const QString& name) const {
    // Names are compared exactly, and parseLine upper-cases them, so callers pass upper-case
    // names; the first match wins.
    for (const Property& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

QList<const Property*> Card::all(const QString& name) const {
    QList<const Property*> found;
    for (const Property& p : properties)
        if (p.name == name) found.append(&p);
    return found;
}

QString escapeText(const QString& text) {
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') result += QStringLiteral("\\\\");
        else if (c == u',') result += QStringLiteral("\\,");
        else if (c == u';') result += QStringLiteral("\\;");
        else if (c == u'\r') {
            result += QStringLiteral("\\n");
            // A CRLF pair becomes a single \n, as do a lone CR and a lone LF.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') result += QStringLiteral("\\n");
        else result += c;
    }
    return result;
}

QString structured(const QStringList& components) {
    QStringList parts;
    // Each component is escaped before joining, so {"Doe", "A;B"} gives Doe;A\;B, and the
    // semicolon inside the component cannot split it.
    for (const QString& c : components) parts.append(escapeText(c));
    return parts.join(u';');
}

QString unescapeText(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone trailing backslash is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        // \n and \N become a line break; any other escaped character stands for itself, so \,
        // gives a comma.
        result += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    }
    return result;
}

QStringList splitValue(const QString& value, QChar separator) {
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\') {
            // The escaped character is skipped, so "a\,b,c" gives "a,b" and "c".
            ++i;
        } else if (value[i] == separator) {
            parts.append(unescapeText(value.mid(start, i - start)));
            start = i + 1;
        }
    }
    // The last part is always added, so an empty value gives one empty part.
    parts.append(unescapeText(value.mid(start)));
    return parts;
}

QByteArray fold(const QByteArray& line) {
    QByteArray out;
    out.reserve(line.size() + line.size() / MaxLineOctets * 3 + 2);
    qsizetype start = 0;
    int limit = MaxLineOctets;   // continuation lines lose one octet to the leading space
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        // Never between the octets of one character: back up to a lead octet.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out += line.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        // A 200-octet ASCII line is cut into 75, 74 and 51 octets of content.
        limit = MaxLineOctets - 1;
    }
    out += line.mid(start);
    out += "\r\n";
    return out;
}

Writer::Writer() {
    // Every card opens with BEGIN and VERSION, so a new Writer is needed for each card.
    text += fold("BEGIN:VCARD");
    text += fold("VERSION:3.0");
}

void Writer::add(const QString& name, const QString& value, const QStringList& params) {
    QString line = name;
    // Parameters are used as given, and the value is not escaped here; callers pass it through
    // escapeText or structured first.
    for (const QString& p : params) line += u';' + p;
    line += u':' + value;
    text += fold(line.toUtf8());
}

QByteArray Writer::finish() {
    text += fold("END:VCARD");
    // The Writer is left empty, so a second finish returns only END:VCARD.
    return std::exchange(text, QByteArray());
}

QList<Card> parse(const QByteArray& text) {
    QList<Card> cards;
    Card card;
    int depth = 0;
    for (const QString& line : unfoldedLines(text)) {
        Property p;
        if (!parseLine(line, p)) continue;
        const QString value = p.value.trimmed().toUpper();
        if (p.name == u"BEGIN" && value == u"VCARD") {
            // Only the outermost BEGIN starts a new card; the lines of an embedded card fail the
            // depth check below.
            if (depth++ == 0) card = Card();
            continue;
        }
        if (p.name == u"END" && value == u"VCARD" && depth > 0) {
            // An END seen outside any card is ignored.
            if (--depth == 0) cards.append(card);
            continue;
        }
        if (depth != 1) continue;   // outside a card, or inside an embedded one
        if (p.name == u"VERSION") card.version = p.value.trimmed();
        else card.properties.append(p);
    }
    // An unclosed card throws instead of returning a partial one; singleCard turns this into no
    // card.
    if (depth != 0) throw Error(QStringLiteral("Карточка vCard не закрыта строкой END:VCARD"));
    return cards;
}

} // namespace tav::vcard
