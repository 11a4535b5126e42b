#pragma once
// The first start with no database anywhere: the user chooses an empty
// database, the demo cooperative, a database file of their own or a server.
// Empty and demo are restored from the starting backups the program ships
// (empty.fbk, demo.fbk) into the place the program looks first.
#include "database.h"

#include <QStringList>

namespace tav {

class SettingsStore;

enum class FirstStartKind { Empty, Demo, OpenFile, Server };

struct FirstStartChoice {
    FirstStartKind kind = FirstStartKind::Empty;
    QString file;   // OpenFile: the database file
    QString host;   // Server: "host" or "host/port"
    QString path;   // Server: the database as the server names it (a path or an alias)
    QString user;   // Server: the login; the password is asked for by the login dialog
};

// Whether `database` is a file on this computer that does not exist yet.
bool needsFirstStart(const QString& database);

// Carries the choice out and returns what to connect to: the starting
// backup restored into `params.database` (its folder made), or the chosen
// file or server, which is then written into the settings so that the next
// start opens it. Throws Error with the reason.
ConnectParams applyFirstStart(const ConnectParams& params, const FirstStartChoice& choice, SettingsStore* store,
                              const QStringList& dataFolders);

} // namespace tav
