#pragma once
// Where an update installs the program. The running program's folder when it
// is an installed copy (the install rules put the mark file there, or it is
// the default folder) that the user may write; otherwise the default folder,
// and the user is told so before anything is downloaded.
#include <QString>

namespace tav {

// The file that marks an installed copy of the program.
inline const QString installedMarkFile = QStringLiteral("tav.installed");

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
