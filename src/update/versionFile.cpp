/*
 * Turns a version file's bytes into its three texts: the bytes are decoded as Windows-1251, then a
 * streaming XML reader takes the version, setup and package elements found directly under the
 * root, each trimmed. Elements of those names nested deeper are not read, and malformed XML yields
 * nothing.
 */
#include "versionFile.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace tav {

std::optional<VersionFile> readVersionFile(const QString& text) {
    QXmlStreamReader xml(text);
    std::optional<QString> version;
    std::optional<QString> setup;
    std::optional<QString> package;
    // Counts the open elements that readElementText has not consumed: the root's start makes it 1,
    // so only the root's direct children are matched by name.
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Reading an element's text consumes it up to its end tag, so the
            // depth stays that of the root's children.
            std::optional<QString>* wanted = nullptr;
            if (depth == 1 && xml.qualifiedName() == u"version") wanted = &version;
            if (depth == 1 && xml.qualifiedName() == u"setup") wanted = &setup;
            if (depth == 1 && xml.qualifiedName() == u"package") wanted = &package;
            if (wanted) {
                // IncludeChildElements joins the text of any nested elements instead of stopping
                // with an error at them.
                const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!*wanted) *wanted = value.trimmed();
            } else {
                ++depth;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) return std::nullopt;
    return VersionFile{version.value_or(QString()), setup.value_or(QString()), package.value_or(QString())};
}

QString fromWindows1251(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

std::optional<VersionFile> readVersionFileBytes(const QByteArray& bytes) {
    return readVersionFile(fromWindows1251(bytes));
}

} // namespace tav
