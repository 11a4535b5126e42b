#pragma once
// One run of a Firebird service (backup, restore) through the services
// interface: the embedded engine's services for a database file on this
// computer, the server's for "host:path" or "host/port:path". The service
// reports lines as it goes; a failure of the service is thrown as DbError
// with the server's text.
#include "database.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace tav::backup {

// Where a service runs and how it names the database.
struct ServiceTarget {
    QString serviceName;   // "service_mgr" (embedded) or "host[/port]:service_mgr"
    QString path;          // the database as the engine there sees it
    bool local = true;     // a file on this computer, reached by the embedded engine
};

// "host:path", "host/port:path" name a database on a server; anything else is
// a file here (made absolute).
ServiceTarget serviceTarget(const QString& database);

enum class ServiceAction { Backup, Restore };

struct ServiceRequest {
    ServiceAction action = ServiceAction::Backup;
    ConnectParams login;   // the user, password and role the service runs as; `database` is ignored
    QString database;      // as the engine sees it (ServiceTarget::path)
    QString backupFile;    // a path where the engine runs; for a restore with `input`, unused
    QString serviceName;
    // A restore reads the backup from here (the service's standard input)
    // when given: the file is then read by this program, with this user's
    // rights, and a backup that ends early is an error instead of a question
    // for the next volume.
    QIODevice* input = nullptr;
};

struct ServiceListener {
    std::function<void(const QString& line)> line;          // each line of the verbose output
    std::function<void(qint64 bytes)> inputSent;            // bytes of `input` handed over so far
};

// Runs the request to its end. Throws DbError when the service fails.
void runService(const ServiceRequest& request, const ServiceListener& listener);

} // namespace tav::backup
