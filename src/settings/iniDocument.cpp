#include "iniDocument.h"

#include <QStringDecoder>

#include <algorithm>

namespace tav {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename Values>
auto findValue(Values &values, const QString &name)
{
    return std::find_if(values.begin(), values.end(),
                        [&](const auto &entry) { return sameName(entry.first, name); });
}

template <typename Sections>
auto findSection(Sections &sections, const QString &name)
{
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const auto &s) { return sameName(s.name, name); });
    return found == sections.end() ? nullptr : &*found;
}

enum class Part { Section, Name, Value };

// Whether the text reads back as it is when written without quotes: no line
// break, no blank at either end (reading trims them), no opening quote; a name
// may neither hold "=" (it ends the name) nor open like a section or a comment,
// nor with a byte-order mark (one at the start of the file is not read).
bool writablePlain(const QString &text, Part part)
{
    if (text.contains(u'\n') || text.contains(u'\r') || text != text.trimmed() || text.startsWith(u'"'))
        return false;
    if (part != Part::Name)
        return true;
    return !text.isEmpty() && !text.contains(u'=') && !text.startsWith(u'[') && !text.startsWith(u';')
        && !text.startsWith(u'#') && !text.startsWith(QChar::ByteOrderMark);
}

// Any other text goes in double quotes, with \\, \" and the line breaks \n and
// \r written as escapes inside.
QString writable(const QString &text, Part part)
{
    if (writablePlain(text, part))
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': quoted += QStringLiteral("\\\\"); break;
        case u'"': quoted += QStringLiteral("\\\""); break;
        case u'\n': quoted += QStringLiteral("\\n"); break;
        case u'\r': quoted += QStringLiteral("\\r"); break;
        default: quoted += c;
        }
    }
    return quoted + u'"';
}

// Where the quoted text opening `text` ends (the index of its closing quote),
// or -1 when `text` opens with no well-formed quoted text.
qsizetype quotedEnd(QStringView text)
{
    if (!text.startsWith(u'"'))
        return -1;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == u'"')
            return i;
        if (text[i] == u'\\') {
            if (++i == text.size() || !QStringView(u"\\\"nr").contains(text[i]))
                return -1;
        }
    }
    return -1;
}

// The text as written: a quoted text that fills it is read with its escapes,
// anything else (a value typed by hand with quotes in it) as it stands.
QString readable(QStringView text)
{
    if (quotedEnd(text) != text.size() - 1)
        return text.toString();
    QString plain;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        QChar c = text[i];
        if (c == u'\\') {
            c = text[++i];
            c = c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
        }
        plain += c;
    }
    return plain;
}

// Where the name of a value line ends: after its closing quote when it is
// quoted and followed by "=", else at the first "=".
qsizetype nameEnd(QStringView line)
{
    const qsizetype closing = quotedEnd(line);
    if (closing >= 0 && line.sliced(closing + 1).trimmed().startsWith(u'='))
        return closing + 1;
    return line.indexOf(u'=');
}

} // namespace

IniDocument IniDocument::parse(const QByteArray &utf8)
{
    IniDocument document;
    // A byte-order mark is one only at the start of the file; elsewhere it is a
    // character of the text.
    const QByteArrayView bom("\xEF\xBB\xBF");
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(utf8.startsWith(bom) ? utf8.sliced(bom.size()) : utf8);

    QString section;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = readable(line.sliced(1, line.size() - 2).trimmed());
            document.findOrAdd(section);
            continue;
        }
        const qsizetype end = nameEnd(line);
        if (end <= 0)
            continue;
        const QStringView name = line.first(end).trimmed();
        const QStringView value = line.sliced(end).trimmed().sliced(1);
        document.setValue(section, readable(name), readable(value.trimmed()));
    }
    return document;
}

QByteArray IniDocument::toUtf8() const
{
    QString text;
    for (const Section &section : sections_) {
        if (!section.name.isEmpty()) {
            if (!text.isEmpty())
                text += u'\n';
            text += u'[' + writable(section.name, Part::Section) + QStringLiteral("]\n");
        }
        for (const auto &[name, value] : section.values)
            text += writable(name, Part::Name) + u'=' + writable(value, Part::Value) + u'\n';
    }
    return text.toUtf8();
}

std::optional<QString> IniDocument::value(const QString &section, const QString &name) const
{
    const Section *found = findSection(sections_, section);
    if (!found)
        return std::nullopt;
    const auto entry = findValue(found->values, name);
    if (entry == found->values.end())
        return std::nullopt;
    return entry->second;
}

void IniDocument::setValue(const QString &section, const QString &name, const QString &value)
{
    NamedValues &values = findOrAdd(section).values;
    const auto entry = findValue(values, name);
    if (entry == values.end())
        values.emplace_back(name, value);
    else
        entry->second = value;
}

void IniDocument::removeSection(const QString &section)
{
    if (section.isEmpty()) {
        sections_.front().values.clear();
        return;
    }
    std::erase_if(sections_, [&](const Section &s) { return sameName(s.name, section); });
}

void IniDocument::replaceSection(const QString &section, const NamedValues &values)
{
    removeSection(section);
    for (const auto &[name, value] : values)
        setValue(section, name, value);
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Section &section : sections_)
        names << section.name;
    return names;
}

QStringList IniDocument::valueNames(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(sections_, section))
        for (const auto &entry : found->values)
            names << entry.first;
    return names;
}

IniDocument::Section &IniDocument::findOrAdd(const QString &section)
{
    if (Section *found = findSection(sections_, section))
        return *found;
    return sections_.emplace_back(Section{section, {}});
}

} // namespace tav
