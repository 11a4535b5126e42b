/*
 * Holds the global options until a command first asks for the database, then opens one connection
 * and reuses it; also writes output files whole or not at all.
 */
#include "cliSession.h"

#include "programDatabase.h"
#include "settingsStore.h"

#include <QDir>
#include <QSaveFile>

namespace tav::cli {

Session::Session(QString programFolder, QString database, QString user, QString role)
    : folder(std::move(programFolder)),
      databaseOption(std::move(database)),
      userOption(std::move(user)),
      roleOption(std::move(role)) {}

Database& Session::database() {
    // Later calls return the same connection, so every step of a command shares one.
    if (db) return *db;
    auto opened = std::make_unique<Database>();
    opened->open(connectParams());
    // db is set only after open returns, so if open throws, db stays empty and a later call tries
    // again.
    db = std::move(opened);
    return *db;
}

ConnectParams Session::connectParams() const {
    ConnectParams params;
    // The program's names, not this tool's: tav.fdb beside it, else the setting of tav.ini.
    const QString program = QDir(folder).filePath(QStringLiteral("tav"));
    const SettingsStore store(programStorePath(userConfigFolder(), program));
    params.database = databaseOption.isEmpty() ? programDatabase(program, &store) : databaseOption;
    params.connectTimeout = connectTimeoutSeconds(&store);
    // Without --user, the user is whatever ConnectParams holds by default.
    if (!userOption.isEmpty()) params.user = userOption;
    params.role = roleOption;
    // Taken only from the environment; the string is empty when ISC_PASSWORD is unset.
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    return params;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A short write or a failed commit leaves the target untouched, because QSaveFile drops its
    // uncommitted temporary file when destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
}

} // namespace tav::cli
