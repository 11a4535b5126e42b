// The update check as the program's start-up runs it: before the database is
// opened, with the addresses, folder and key of the settings store.
#include "data.h"
#include "fakeUpdateUi.h"
#include "loopbackHttpServer.h"
#include "programSettings.h"
#include "testSigner.h"
#include "updateFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::test;

namespace {

// Gives each test its own settings file and a program data object whose updater reports to the
// fake UI instead of showing real dialogs.
class Startup : public ::testing::Test {
protected:
    Startup() {
        openSettings(settingsFolder.filePath("tav.ini"));
        data.UpdaterKF1.setUi(fake.ui());
    }

    // Returns the settings file's bytes, or an empty array when the file can't be opened, so
    // comparing before and after also catches a first write that creates the file.
    QByteArray storedSettings() const {
        QFile file(settings().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in this order before the constructor body runs and destroyed in reverse,
    // so the folder exists when its path goes to openSettings, and data is destroyed before the
    // fake whose ui it holds.
    QTemporaryDir settingsFolder;
    FakeUpdateUi fake;
    Tdm data;
};

} // namespace

TEST_F(Startup, WithoutAnAddressInTheSettingsNothingIsChecked) {
    const QByteArray before = storedSettings();
    EXPECT_TRUE(data.Loaded());
    EXPECT_TRUE(data.UpdaterKF1.UpdateMirrorList().isEmpty());
    EXPECT_TRUE(fake.silent());
    // Saving right after a check that found no address must leave the file exactly as it was.
    data.UpdaterKF1.SaveSetting();
    EXPECT_EQ(storedSettings(), before) << "the check wrote settings nobody changed";
}

TEST_F(Startup, AStartedUpdateEndsTheProgramBeforeItOpensTheDatabase) {
    LoopbackHttpServer server;
    TestSigner signer;
    QTemporaryDir downloads;
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    server.serve(directory + "version.xml", versionXml("2025.4.21.182", "tav-setup.run"));
    server.serve(directory + "tav-setup.run", installer);
    server.serve(directory + "tav-setup.run.sig", signer.signInstaller(installer, "2025.4.21.182"));
    settings().writeText(updateSettingsSection, updateAddressesSetting, server.origin() + directory);
    settings().writeText(updateSettingsSection, updateFolderSetting, downloads.path());
    settings().writeText(updateSettingsSection, updateKeySetting, signer.publicKey());
    data.UpdaterKF1.ProgramVersion = programVersion;
    fake.acceptOffer = true;

    // False here means the start stops: the installer was started, and the database was never
    // opened.
    EXPECT_FALSE(data.Loaded());
    EXPECT_FALSE(data.db.isOpen());
    ASSERT_EQ(fake.started.size(), 1);
    EXPECT_EQ(fake.started[0].program, downloads.filePath("tav-setup.run"));
    EXPECT_EQ(fake.offers.size(), 1);
}

TEST_F(Startup, AnUpdateThatFailsLetsTheStartGoOnAndTheSameVersionSaysNothing) {
    LoopbackHttpServer server;
    QTemporaryDir downloads;
    // The version offered equals the program's, so the check finds nothing newer and the start
    // goes on quietly.
    server.serve(directory + "version.xml", versionXml(programVersion, "tav-setup.run"));
    settings().writeText(updateSettingsSection, updateAddressesSetting, server.origin() + directory);
    settings().writeText(updateSettingsSection, updateFolderSetting, downloads.path());
    // This key comes from a signer that is dropped at once and only fills the key setting; nothing
    // in this test is signed.
    settings().writeText(updateSettingsSection, updateKeySetting, TestSigner().publicKey());
    data.UpdaterKF1.ProgramVersion = programVersion;
    EXPECT_TRUE(data.Loaded());
    EXPECT_TRUE(fake.silent());   // the equal-version message is held back at start

    server.serve(directory + "version.xml", versionXml("2025.4.21.182", "tav-setup.run"));
    fake.acceptOffer = true;
    // The same path now offers a newer version, but no installer is served, so accepting the offer
    // ends in a failed download that only reports an error.
    EXPECT_TRUE(data.Loaded());   // no installer there: the download fails
    EXPECT_EQ(fake.errors, QStringList{"Не удалось скачать файл обновлений."});
    EXPECT_TRUE(fake.started.isEmpty());
}
