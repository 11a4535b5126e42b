#pragma once
// The version file of an update directory: an XML document whose root element
// may have any name, with two child elements read by name:
//
//   <tav>
//     <version>2025.4.21.182</version>
//     <setup>tav-setup-2025.4.21.182.run</setup>
//     <package>tav_2025.4.21.182_amd64.deb</package>
//   </tav>
//
// <package>, the Debian package of the same version, may be missing.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tav {

struct VersionFile {
    QString version;   // the newest version's text, blanks around it dropped
    QString setup;     // the installer's file name within the update directory
    QString package;   // the Debian package's file name there, for a program installed from one
};

// Reads the text of a version file. A missing element reads as the empty text;
// when an element occurs twice, the first counts. Nothing when the text is not
// a well-formed XML document.
std::optional<VersionFile> readVersionFile(const QString& text);

// Bytes of Windows-1251 text as Unicode; the one byte that code page leaves
// undefined is dropped.
QString fromWindows1251(const QByteArray& bytes);

// The same for the file's bytes, which are Windows-1251 text whatever the
// document declares.
std::optional<VersionFile> readVersionFileBytes(const QByteArray& bytes);

} // namespace tav
