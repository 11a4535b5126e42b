/*
 * Owns the program's one database connection, its report object and its update checker, and
 * publishes itself through the global dm. Start-up calls Loaded to run the update check, then
 * DataModuleCreate to find the database, handle a first start and connect. Report designer saves
 * are routed back here and stored through the same connection.
 */
#include "data.h"

#include "connectDatabase.h"
#include "firstStartDialog.h"
#include "programFiles.h"
#include "programSettings.h"
#include "reportStorage.h"


namespace tav {

// Set by the constructor; the destructor clears it only if it still points at that instance.
Tdm* dm = nullptr;

Tdm::Tdm(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm"));
    UpdaterKF1.setObjectName(QStringLiteral("UpdaterKF1"));
    UpdaterKF1.Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAutoLoadSettings, uoAutoSaveSettings, uoAutoUpdate};
    dm = this;
    frxReport1.setObjectName(QStringLiteral("frxReport1"));
    frxReport1.setDatabase(&db);
    // Designer saves go to the database through this module, so reports are stored where they run.
    frxReport1.onSaveReport = [this](report::Report& report, bool saveAs) { return frxDesigner1SaveReport(report, saveAs); };
    report::setApplicationReport(&frxReport1);
}

bool Tdm::frxDesigner1SaveReport(report::Report& report, bool saveAs) {
    return report::SaveReport(db, report, saveAs);
}

Tdm::~Tdm() {
    if (dm == this) dm = nullptr;
}

bool Tdm::Loaded() {
    UpdaterKF1.Loaded();
    // Blocks until any download ends; a started installer means the program must end before
    // connecting.
    UpdaterKF1.waitForDownload();
    return !UpdaterKF1.installerStarted();
}

bool Tdm::DataModuleCreate(const QString& executablePath) {
    ConnectParams params;
    // With the settings closed, the store is null and every value below falls back to its default.
    SettingsStore* store = settingsOpen() ? &settings() : nullptr;
    params.database = programDatabase(executablePath, store);
    params.connectTimeout = connectTimeoutSeconds(store);
    if (store) {
        // The built-in user stays unless the settings name another.
        params.user = store->readText(QString(), userSetting, params.user);
        params.role = store->readText(QString(), roleSetting);
    }
    // No database anywhere yet: the user chooses how to begin, again after a failure.
    while (needsFirstStart(params.database)) {
        const std::optional<FirstStartChoice> choice = askFirstStart(params.database);
        if (!choice) return false;
        try {
            params = applyFirstStart(params, *choice, store, programDataFolders(executableFolder()));
            break;
        } catch (const Error& failure) {
            desktopConnectUi().showError(failure.text);
        }
    }
    if (!ConnectDatabase(db, params, desktopConnectUi())) return false;
    // Compared against params as changed by any first start, so a chosen server is not written
    // twice.
    rememberLogin(store, params, db.params());
    return true;
}

} // namespace tav
