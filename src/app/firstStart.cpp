/*
 * Decides whether a first start is needed and carries out the user's choice. An empty or demo
 * choice restores a shipped backup into the database path; a file or server choice becomes the new
 * path and is written to the settings. Every failure throws Error with a Russian text, which the
 * caller shows before asking again.
 */
#include "firstStart.h"

#include "databaseBackup.h"
#include "programDatabase.h"
#include "programFiles.h"
#include "settingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tav {

bool needsFirstStart(const QString& database) {
    // A server address never needs a first start; only a local file that is missing does.
    return !isServerDatabase(database) && !QFileInfo::exists(database);
}

namespace {

void restoreStarting(const ConnectParams& params, const QString& backupName, const QStringList& dataFolders) {
    const QString backupFile = findProgramFile(dataFolders, backupName);
    // The message lists every folder searched, so the user sees where the backup was expected.
    if (backupFile.isEmpty())
        throw Error(QStringLiteral("Не найден файл %1 (искали в %2)").arg(backupName, dataFolders.join(QStringLiteral(", "))));
    const QString folder = QFileInfo(params.database).absolutePath();
    // mkpath succeeds when the folder already exists, so only a real failure to create it throws.
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("Не удалось создать папку «%1»").arg(folder));
    backup::restoreDatabase(params, backupFile, params.database);
}

} // namespace

ConnectParams applyFirstStart(const ConnectParams& params, const FirstStartChoice& choice, SettingsStore* store,
                              const QStringList& dataFolders) {
    ConnectParams chosen = params;
    switch (choice.kind) {
    case FirstStartKind::Empty:
        restoreStarting(params, QStringLiteral("empty.fbk"), dataFolders);
        // The restored database sits where the program looks first, so nothing is written to the
        // settings.
        return chosen;
    case FirstStartKind::Demo:
        restoreStarting(params, QStringLiteral("demo.fbk"), dataFolders);
        return chosen;
    case FirstStartKind::OpenFile:
        chosen.database = QFileInfo(choice.file).absoluteFilePath();
        break;
    case FirstStartKind::Server:
        if (choice.host.trimmed().isEmpty() || choice.path.trimmed().isEmpty())
            throw Error(QStringLiteral("Укажите сервер и путь к базе данных на нем"));
        // Trimmed parts are joined as "host:path", e.g. "srv" and "/db/a.fdb" give
        // "srv:/db/a.fdb".
        chosen.database = choice.host.trimmed() + u':' + choice.path.trimmed();
        // A blank login keeps the user the program started with.
        if (!choice.user.trimmed().isEmpty()) chosen.user = choice.user.trimmed();
        break;
    }
    // With no store the choice holds for this run only.
    if (store) {
        store->writeText(QString(), databaseSetting, chosen.database);
        store->writeText(QString(), userSetting, chosen.user);
    }
    return chosen;
}

} // namespace tav
