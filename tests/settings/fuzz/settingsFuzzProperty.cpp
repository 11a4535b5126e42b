/*
 * Checks one fuzz input: the raw bytes are parsed, written back and parsed again. The property
 * holds when both parses list the same sections, names and values in the same order, and writing
 * the second parse reproduces the saved bytes exactly, so one round of parsing and writing reaches
 * a fixed point.
 */
#include "fuzzProperties.h"

#include "iniDocument.h"

namespace tav::fuzz {

namespace {

// Every section with its values, in order.
QStringList contents(const IniDocument& document) {
    QStringList out;
    for (const QString& section : document.sectionNames()) {
        out << u'[' + section + u']';
        for (const QString& name : document.valueNames(section))
            out << name << document.value(section, name).value_or(QStringLiteral("(нет)"));
    }
    return out;
}

} // namespace

bool iniDocumentHolds(const std::uint8_t* data, std::size_t size) {
    const IniDocument first = IniDocument::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray saved = first.toUtf8();
    const IniDocument second = IniDocument::parse(saved);
    return contents(second) == contents(first) && second.toUtf8() == saved;
}

} // namespace tav::fuzz
