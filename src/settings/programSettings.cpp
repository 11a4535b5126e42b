#include "programSettings.h"

#include <QDateTime>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace tav {

namespace {

// Lives until the program ends; every write is saved at once, so nothing is left to flush.
std::unique_ptr<SettingsStore> &programStore()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

} // namespace

void initialiseProcessSettings(const QString &executablePath)
{
    std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
    if (!settingsOpen())
        openSettings(programStorePath(userConfigFolder(), executablePath));
}

void openSettings(const QString &filePath)
{
    programStore() = std::make_unique<SettingsStore>(filePath);
}

bool settingsOpen()
{
    return programStore() != nullptr;
}

SettingsStore &settings()
{
    if (!settingsOpen())
        throw std::logic_error("the settings store is used before it was opened");
    return *programStore();
}

} // namespace tav
