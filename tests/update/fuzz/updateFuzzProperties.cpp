/*
 * Checks the properties the fuzzers and the corpus test demand of ParseVersion and the version
 * file reader. Input the routine rejects passes; false means a property failed.
 */
#include "fuzzProperties.h"

#include "version.h"
#include "versionFile.h"

namespace tav::fuzz {
namespace {

QString written(const VersionParts& parts) {
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

bool parseVersionHolds(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<VersionParts> parts = ParseVersion(text);
    if (!parts) return true;
    // The parts, written as four dotted numbers, must parse back to the very same parts.
    if (ParseVersion(written(*parts)) != parts) return false;
    if (isNewerVersion(*parts, *parts)) return false;
    // The text split in two: a version against another one made of the same bytes.
    const std::optional<VersionParts> other = ParseVersion(text.mid(text.size() / 2));
    // Two versions parsed from the same bytes may not each be newer than the other.
    return !other || !(isNewerVersion(*parts, *other) && isNewerVersion(*other, *parts));
}

bool versionFileHolds(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<VersionFile> file = readVersionFileBytes(bytes);
    if (!file) return true;
    if (file->version != file->version.trimmed() || file->setup != file->setup.trimmed()) return false;
    // Characters XML cannot carry cannot be written back; such a reading proves nothing more.
    for (const QString& text : {file->version, file->setup})
        for (QChar c : text)
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return true;
    // The values are HTML-escaped, so that "<" and "&" in them survive being written into the XML
    // again.
    const QString again = QStringLiteral("<tav><version>%1</version><setup>%2</setup></tav>")
                              .arg(escaped(file->version), escaped(file->setup));
    const std::optional<VersionFile> reread = readVersionFile(again);
    return reread && reread->version == file->version && reread->setup == file->setup;
}

} // namespace tav::fuzz
