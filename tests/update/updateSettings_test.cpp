/*
 * Checks how TUpdaterKF moves its addresses, download folder and key to and from a SettingsStore
 * kept in a temporary tav.ini. LoadSetting reads them over the values set in code, saving with
 * uoAutoSaveSettings writes only what the program changed, and Loaded loads only with
 * uoAutoLoadSettings and checks only with uoAutoUpdate.
 */
#include "settingsStore.h"
#include "updater.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;

namespace {

class UpdateSettings : public ::testing::Test {
protected:
    UpdateSettings() : store(dir.filePath("tav.ini")) {}
    QTemporaryDir dir;
    SettingsStore store;
};

} // namespace

TEST_F(UpdateSettings, AddressesFolderAndKeyAreReadFromTheStore) {
    // The addresses are stored as one string and split on whitespace, with the outer spaces
    // dropped.
    store.writeText(updateSettingsSection, updateAddressesSetting,
                    "  https://one.example/products/tav/   http://two.example/products/tav/ ");
    store.writeText(updateSettingsSection, updateFolderSetting, QString());   // stored empty: the private folder
    store.writeText(updateSettingsSection, updateKeySetting, "S2V5");
    TUpdaterKF updater;
    // A stored empty folder replaces the folder set in code; it is not ignored.
    updater.setMirrorDir("/designed");
    updater.setSettingsStore(&store);
    updater.LoadSetting();
    EXPECT_EQ(updater.UpdateMirrorList(),
              (QStringList{"https://one.example/products/tav/", "http://two.example/products/tav/"}));
    EXPECT_EQ(updater.MirrorDir(), QString());
    EXPECT_EQ(updater.PublicKey(), "S2V5");
}

TEST_F(UpdateSettings, NothingStoredKeepsTheDesignedValues) {
    TUpdaterKF updater;
    updater.setUpdateMirrorList({"http://designed.example/"});
    updater.setSettingsStore(&store);
    updater.LoadSetting();
    EXPECT_EQ(updater.UpdateMirrorList(), QStringList{"http://designed.example/"});
}

TEST_F(UpdateSettings, SavingWritesOnlyWhatTheProgramChanged) {
    store.writeText(updateSettingsSection, updateAddressesSetting, "http://old.example/");
    store.writeText(updateSettingsSection, updateKeySetting, "S2V5");
    {
        TUpdaterKF updater;
        updater.Options = uoAutoSaveSettings;
        updater.setSettingsStore(&store);
        updater.LoadSetting();
        // Edited by hand while the program runs: kept, since the program changed nothing.
        store.writeText(updateSettingsSection, updateKeySetting, "bmV3");
        updater.setUpdateMirrorList({"http://a.example/", "http://b.example/"});
    }
    // The changed list is written back joined by single spaces, the key edited by hand survives,
    // and the folder, never stored, is still absent.
    EXPECT_EQ(store.readText(updateSettingsSection, updateAddressesSetting), "http://a.example/ http://b.example/");
    EXPECT_EQ(store.readText(updateSettingsSection, updateKeySetting), "bmV3");
    EXPECT_FALSE(store.read(updateSettingsSection, updateFolderSetting));
}

TEST_F(UpdateSettings, LoadedReadsTheStoreAndChecksOnlyWhenTheOptionsSay) {
    // Nothing listens on port 1 of the loopback address, so a check that runs can only end in a
    // warning.
    store.writeText(updateSettingsSection, updateAddressesSetting, "http://127.0.0.1:1/products/tav/");
    struct Case {
        TUpdateOptions options;
        QStringList mirrors;
    };
    const Case cases[] = {
        {uoAutoLoadSettings, {"http://127.0.0.1:1/products/tav/"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TUpdaterKF updater;
        QStringList warnings;
        updater.setUi({.showWarning = [&](const QString& text) { warnings.append(text); }});
        updater.Options = c.options;
        updater.setSettingsStore(&store);
        updater.Loaded();
        EXPECT_EQ(updater.UpdateMirrorList(), c.mirrors);
        EXPECT_TRUE(warnings.isEmpty()) << "a check ran without uoAutoUpdate";
    }
    TUpdaterKF checking;
    QStringList warnings;
    checking.setUi({.showWarning = [&](const QString& text) { warnings.append(text); }});
    // With uoAutoUpdate as well, Loaded runs a check, and the unreachable address shows up as one
    // warning naming host and port.
    checking.Options = {uoAutoLoadSettings, uoAutoUpdate};
    checking.TimeoutMs = 2000;
    checking.setSettingsStore(&store);
    checking.Loaded();
    EXPECT_EQ(warnings, QStringList{"Сервер обновлений \"127.0.0.1:1\" недоступен!"});
}
