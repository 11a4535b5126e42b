#pragma once
// Where an update installs the program. The running program's folder when it
// is an installed copy (the install rules put the mark file there, or it is
// the default folder) that the user may write; otherwise the default folder,
// and the user is told so before anything is downloaded.
#include <QString>

namespace tav {

// The file that marks an installed copy of the program.
inline const QString installedMarkFile = QStringLiteral("tav.installed");

// The file that marks a program installed from the Debian package, in
// <prefix>/lib/tav: the package tool updates it, not the program.
inline const QString packageMarkFile = QStringLiteral("tav.package");
bool installedFromPackage(const QString& programFolder);

// What the user of a program installed from the package is told of a newer
// version at `site`: the package to fetch (when the version file names one)
// and the command that installs it.
QString packageUpdateNote(const QString& site, const QString& version, const QString& package);

// ~/.local/lib/tav, where the installer puts the program by default.
QString defaultInstallFolder();

struct InstallTarget {
    QString folder;
    // What the user is told when the update does not go where the program
    // runs; empty when it does.
    QString note;
};

InstallTarget installTarget(const QString& programFolder);

} // namespace tav
