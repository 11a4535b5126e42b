#include "data.h"

#include "connectDatabase.h"
#include "programSettings.h"


namespace tav {

Tdm* dm = nullptr;

Tdm::Tdm(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm"));
    dm = this;
}

Tdm::~Tdm() {
    if (dm == this) dm = nullptr;
}

bool Tdm::DataModuleCreate(const QString& executablePath) {
    ConnectParams params;
    params.database = programDatabase(executablePath, settingsOpen() ? &settings() : nullptr);
    return ConnectDatabase(db, params, desktopConnectUi());
}

} // namespace tav
