#pragma once
// Where the program's own files lie. A build, a portable copy and the folder
// an update installs keep everything beside the executable; a system
// installation keeps the commands in <prefix>/bin, the program's libraries and
// plug-ins in <prefix>/lib/tav and its data in <prefix>/share/tav. Both are
// looked in, the executable's folder first, so one binary serves either way.
#include <QString>
#include <QStringList>

namespace tav {

// The folder of the running executable, symbolic links resolved.
QString executableFolder();

// Where the libraries (libpadeg.so, plugins/) are looked for: the
// executable's folder, then <its parent>/lib/tav.
QStringList programLibraryFolders(const QString& executableFolder);

// Where the data (schema.sql, the demo cooperative) is looked for: the
// executable's folder, then <its parent>/share/tav.
QStringList programDataFolders(const QString& executableFolder);

// The first of `folders` that holds `relativePath`, joined with it; empty when none does.
QString findProgramFile(const QStringList& folders, const QString& relativePath);

} // namespace tav
