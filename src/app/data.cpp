#include "data.h"

#include "connectDatabase.h"
#include "programSettings.h"
#include "reportStorage.h"


namespace tav {

Tdm* dm = nullptr;

Tdm::Tdm(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm"));
    UpdaterKF1.setObjectName(QStringLiteral("UpdaterKF1"));
    UpdaterKF1.Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAutoLoadSettings, uoAutoSaveSettings, uoAutoUpdate};
    dm = this;
    frxReport1.setObjectName(QStringLiteral("frxReport1"));
    frxReport1.setDatabase(&db);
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
    UpdaterKF1.waitForDownload();
    return !UpdaterKF1.installerStarted();
}

bool Tdm::DataModuleCreate(const QString& executablePath) {
    ConnectParams params;
    const SettingsStore* store = settingsOpen() ? &settings() : nullptr;
    params.database = programDatabase(executablePath, store);
    params.connectTimeout = connectTimeoutSeconds(store);
    return ConnectDatabase(db, params, desktopConnectUi());
}

} // namespace tav
