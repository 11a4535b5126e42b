/*
 * Gives each test a Firebird database of its own, built from DDL statements or filled with the
 * schema or demo content, either as a local file in a temporary folder or as a uniquely named file
 * in a server's data folder. Content comes from templates that the tav-mkdb tool beside the test
 * programs makes once under a lock file, or from running the schema script; logins a test creates
 * are dropped again on destruction.
 */
#include "testDatabase.h"

#include "error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QUuid>

namespace tav::test {

// An unset variable leaves its field empty.
ServerAddress ServerAddress::fromEnvironment() {
    return {qEnvironmentVariable("TAV_FB_HOST"), qEnvironmentVariable("TAV_FB_PASSWORD"),
            qEnvironmentVariable("TAV_FB_DATA")};
}

TestDatabase::TestDatabase(const QStringList& ddl) {
    connectParams.database = dir.filePath(QStringLiteral("test.fdb"));
    build(ddl);
}

TestDatabase::TestDatabase(const ServerAddress& server, const QStringList& ddl) {
    // A UUID file name keeps the databases of tests sharing one server apart; the host prefix
    // gives a host:path connect string.
    connectParams.database = server.host + u':' + server.dataDir + u'/' +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    connectParams.password = server.password;
    build(ddl);
}

namespace {

// Creates a database with the tool built beside the test programs.
void runDatabaseTool(const QString& binDir, const QStringList& args) {
    QProcess tool;
    tool.start(QDir(binDir).filePath(QStringLiteral("tav-mkdb")), args);
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
        throw Error(QStringLiteral("tav-mkdb failed: ") + QString::fromLocal8Bit(tool.readAllStandardError()));
}

// Making a database from the schema takes seconds, so each content is made
// once into a template beside the tests (again when the tool or the schema is
// newer) and every test copies it.
QString templateFor(TestDatabase::Content content) {
    // The test program's own folder, found through the /proc/self/exe link.
    const QString binDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const bool demo = content == TestDatabase::Content::Demo;
    const QString file = QDir(binDir).filePath(demo ? QStringLiteral("test-template-demo.fdb")
                                                    : QStringLiteral("test-template-schema.fdb"));
    QLockFile lock(file + QStringLiteral(".lock"));
    // A stale time of 0 keeps the lock from ever counting as stale by age, so a test waits while
    // another one is still building the template; the result of lock is not checked.
    lock.setStaleLockTime(0);
    lock.lock();
    const QFileInfo made(file);
    const QDateTime sources = std::max(QFileInfo(QDir(binDir).filePath(QStringLiteral("tav-mkdb"))).lastModified(),
                                       QFileInfo(QDir(binDir).filePath(QStringLiteral("schema.sql"))).lastModified());
    // The template is rebuilt when it is missing or older than the tool or schema.sql; for
    // example, a schema.sql edited after the template was made forces a rebuild.
    if (!made.exists() || made.lastModified() < sources) {
        QFile::remove(file);
        runDatabaseTool(binDir, demo ? QStringList{QStringLiteral("--demo"), file} : QStringList{file});
    }
    return file;
}

} // namespace

namespace {

// The schema script run by isql into a new file.
void runSchemaScript(const QString& file) {
    const QString binDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QProcess isql;
    // Runs isql-fb quietly, stopping at the first failing statement, with a script on its input
    // that creates the file in WIN1251 and then reads schema.sql from beside the test program.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    isql.write(QStringLiteral("create database '%1' default character set WIN1251;\ninput '%2';\n")
                   .arg(file, QDir(binDir).filePath(QStringLiteral("schema.sql")))
                   .toUtf8());
    // Closing the input ends the script; otherwise isql would keep waiting for more.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(120000) || isql.exitCode() != 0)
        throw Error(QStringLiteral("isql failed: ") + QString::fromLocal8Bit(isql.readAllStandardError()));
}

void copyTemplate(TestDatabase::Content content, const QString& file) {
    // SchemaScript content bypasses the templates and runs the whole script for every database.
    if (content == TestDatabase::Content::SchemaScript) return runSchemaScript(file);
    if (!QFile::copy(templateFor(content), file)) throw Error(QStringLiteral("cannot copy the template database"));
    // The copy is made readable and writable by its owner whatever permissions the template file
    // has.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

TestDatabase::TestDatabase(Content content) {
    connectParams.database = dir.filePath(QStringLiteral("tav.fdb"));
    copyTemplate(content, connectParams.database);
    database.open(connectParams);
}

TestDatabase::TestDatabase(Content content, const ServerAddress& server) {
    const QString file = server.dataDir + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    copyTemplate(content, file);
    connectParams.database = server.host + u':' + file;
    connectParams.password = server.password;
    database.open(connectParams);
}

void TestDatabase::build(const QStringList& ddl) {
    // create makes the database before the statements run, one at a time in list order.
    database.create(connectParams);
    for (const QString& statement : ddl) {
        database.execute(statement);
    }
}

// A second connection with the same parameters, owned by the caller.
std::unique_ptr<Database> TestDatabase::connectAgain() const {
    auto other = std::make_unique<Database>();
    other->open(connectParams);
    return other;
}

// The extra connection lasts for this one statement only and is kept apart from the test's own
// connection.
void TestDatabase::executeAlone(const QString& sql) const { connectAgain()->execute(sql); }

// The prefix followed by the first ten hex digits of a fresh UUID, in upper case.
QString uniqueName(const QString& prefix) { return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper(); }

void TestDatabase::createLogin(const QString& user, const QString& password) {
    executeAlone(QStringLiteral("create user %1 password '%2'").arg(user, password));
    // Remembered so that the destructor drops the user again.
    logins.append(user);
}

TestDatabase::~TestDatabase() {
    // Only Error is caught, so a drop that fails on a server already stopped does not end the
    // destructor.
    for (const QString& user : logins) {
        try {
            executeAlone(QStringLiteral("drop user %1").arg(user));
        } catch (const Error&) {
            // The server is gone: its users go with it.
        }
    }
}

} // namespace tav::test
