#pragma once
// What every sub-command of tav-cli shares: the options that choose the
// database and the login, and the connection, opened when first asked for.
#include "database.h"

#include <QString>

#include <memory>

namespace tav::cli {

// A failure of the command line itself (unknown command or option): exit code 2.
class UsageError final : public Error {
public:
    using Error::Error;
};

class Session {
public:
    // `programFolder`: where tav-cli lies; the program's database and settings
    // are found as the program itself would find them from there.
    Session(QString programFolder, QString database, QString user, QString role = {});

    // The connection: the database named by --database (a file or host:path),
    // else the one the program would open. The password of a server login
    // comes from ISC_PASSWORD, as Firebird's own tools take it.
    Database& database();
    // What database() opens, without opening it.
    ConnectParams connectParams() const;

private:
    QString folder;
    QString databaseOption;
    QString userOption;
    QString roleOption;
    std::unique_ptr<Database> db;
};

// Writes a file whole or not at all: the bytes go to a temporary file in the
// same folder, which replaces the target only when complete.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace tav::cli
