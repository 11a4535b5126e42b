#include "iniDocument.h"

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

// A line break would start a new line of the file, and "=" ends a name: both are
// written as blanks so that the file reads back the same way.
QString writable(QString text, bool isName)
{
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    if (isName)
        text.replace(u'=', u' ');
    return text.trimmed();
}

} // namespace

IniDocument IniDocument::parse(const QByteArray &utf8)
{
    IniDocument document;
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);

    QString section;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2).trimmed().toString();
            document.findOrAdd(section);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString name = line.first(equals).trimmed().toString();
        if (!name.isEmpty())
            document.setValue(section, name, line.sliced(equals + 1).trimmed().toString());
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
            text += u'[' + writable(section.name, false) + QStringLiteral("]\n");
        }
        for (const auto &[name, value] : section.values)
            text += writable(name, true) + u'=' + writable(value, false) + u'\n';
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
