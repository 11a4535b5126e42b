#pragma once
// Throw-away databases for tests: on the embedded engine in a temporary
// folder, or on the loopback test server when TAV_FB_HOST is set.
#include "database.h"

#include <QTemporaryDir>
#include <QStringList>

namespace tav::test {

// Where the loopback test server is, from the environment; empty when no
// server was started for this run.
struct ServerAddress {
    QString host;       // "127.0.0.1/port"
    QString password;   // SYSDBA's
    QString dataDir;    // a folder the server may create databases in
    static ServerAddress fromEnvironment();
    bool isSet() const { return !host.isEmpty(); }
};

// A name no other test of the run uses (logins and roles live on the shared server).
QString uniqueName(const QString& prefix);

class TestDatabase {
public:
    // A new database holding the given DDL, created on the embedded engine.
    explicit TestDatabase(const QStringList& ddl = {});
    // The same on the test server.
    TestDatabase(const ServerAddress& server, const QStringList& ddl);

    // The program's own schema (and demo data when asked), made by the
    // database tool that is built beside the tests; or the schema script
    // alone as isql runs it, without what the tool adds after it (the
    // persons' payment totals, the change journal), as older tools made it.
    enum class Content { Schema, Demo, SchemaScript };
    explicit TestDatabase(Content content);
    // The same on the test server: a copy of the template in its data folder.
    TestDatabase(Content content, const ServerAddress& server);

    const ConnectParams& params() const { return connectParams; }
    Database& db() { return database; }

    // Drops the logins the test created.
    ~TestDatabase();

    // A further connection to the same database.
    std::unique_ptr<Database> connectAgain() const;

    // Runs one statement in a connection of its own, committed as it closes.
    // Changes of the server's users need it: of two users created in one
    // transaction and committed with commit retaining, the server kept only
    // the first.
    void executeAlone(const QString& sql) const;
    // A login on the server (its users are the server's, not the file's), dropped
    // again when the database goes.
    void createLogin(const QString& user, const QString& password);

private:
    void build(const QStringList& ddl);

    QTemporaryDir dir;
    ConnectParams connectParams;
    Database database;
    QStringList logins;
};

} // namespace tav::test
