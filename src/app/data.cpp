#include "data.h"

#include "connectDatabase.h"
#include "programSettings.h"

#include <QDir>

namespace tav {

Tdm* dm = nullptr;

namespace {
// The default database when none lies beside the program: a setting of the
// empty section, so that an administrator can point the program elsewhere.
const QString defaultDatabaseValue = QStringLiteral("База данных");
QString builtInDefault() { return QDir::home().filePath(QStringLiteral("tav/tav.fdb")); }
} // namespace

Tdm::Tdm(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm"));
    dm = this;
}

Tdm::~Tdm() {
    if (dm == this) dm = nullptr;
}

bool Tdm::DataModuleCreate(const QString& executablePath) {
    const QString storedDefault = settingsOpen()
                                      ? settings().readText(QString(), defaultDatabaseValue, builtInDefault())
                                      : builtInDefault();
    ConnectParams params;
    params.database = resolveDatabaseFile(executablePath, storedDefault);
    return ConnectDatabase(db, params, desktopConnectUi());
}

} // namespace tav
