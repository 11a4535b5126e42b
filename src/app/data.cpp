#include "data.h"

#include "connectDatabase.h"
#include "programSettings.h"


namespace tav {

Tdm* dm = nullptr;

Tdm::Tdm(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm"));
    UpdaterKF1.setObjectName(QStringLiteral("UpdaterKF1"));
    UpdaterKF1.Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAutoLoadSettings, uoAutoSaveSettings, uoAutoUpdate};
    dm = this;
}

Tdm::~Tdm() {
    if (dm == this) dm = nullptr;
}

bool Tdm::Loaded() {
    UpdaterKF1.Loaded();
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
