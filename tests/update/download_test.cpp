/*
 * Tests the update download against the fixture's server: publish() serves a version and an
 * installer, checkAndDownload() runs the check, and FakeUpdateUi accepts the offer and records
 * messages, log lines and the installers it would start instead of running them. The Download
 * fixture's onStart hook snapshots the dialog at the moment the installer is started, because the
 * dialog may be closed once the download is over. The table-driven tests reset the fake and set
 * acceptOffer again at the top of each case, since the fake keeps adding to its lists across
 * calls. The last test drives TdlgUpgrade::OnProgress directly, with no server.
 */
#include "updateFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace tav;
using namespace tav::test;

namespace {

const QString downloadFailed = QStringLiteral("Не удалось скачать файл обновлений.");
const QString offered = QStringLiteral("2025.4.21.182");
const QString setupName = QStringLiteral("tav-setup.run");

// The fixed seed 7 gives the same installer bytes on every run, so a failing case repeats;
// bounded(256) yields 0..255, stored as a char.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(7);
    for (char& b : bytes) b = char(generator.bounded(256));
    return bytes;
}

// What the dialog showed when the installer was started.
struct Shown {
    // The fields are in the order the onStart lambda fills them by brace initialisation: the two
    // label texts, then the bar's maximum and value, then visibility.
    QString info, bytes;
    int maximum = -1, value = -1;
    bool visible = false;
};

class Download : public UpdateFixture {
protected:
    Download() {
        fake.acceptOffer = true;
        // startInstaller calls this while the dialog is still open, so it is the only moment the
        // final progress can be read.
        fake.onStart = [this] {
            const TdlgUpgrade* dialog = updater.dialog();
            shown = {dialog->InfoLabel->text(), dialog->Label1->text(), dialog->ProgressBar1->maximum(),
                     dialog->ProgressBar1->value(), dialog->isVisible()};
        };
    }

    // Nothing was started, the downloaded file is gone, and the dialog stays
    // open with the error shown and its button disabled.
    void expectFailed(const char* what) {
        // Exactly one error, and it must be the download-failed text; a second message or another
        // wording fails the case.
        EXPECT_EQ(fake.errors, QStringList{downloadFailed}) << what;
        EXPECT_TRUE(fake.started.isEmpty()) << what;
        EXPECT_FALSE(QFile::exists(setupPath())) << what;
        EXPECT_FALSE(updater.installerStarted()) << what;
        EXPECT_EQ(updater.downloadOutcome(), UpgradeOutcome::Failed) << what;
        ASSERT_TRUE(updater.dialog()) << what;
        EXPECT_TRUE(updater.dialog()->isVisible()) << what;
        EXPECT_FALSE(updater.dialog()->Button1->isEnabled()) << what;
        EXPECT_FALSE(fake.protocol.isEmpty()) << what << ": the protocol says nothing of why";
    }

    Shown shown;
};

} // namespace

TEST_F(Download, ASignedNewerVersionIsDownloadedVerifiedAndStarted) {
    // A shell header followed by 300 KiB of random data: 10 + 307200 = 307210 bytes.
    const QByteArray installer = "#!/bin/sh\n" + randomBytes(300 * 1024);
    publish(offered, installer);
    EXPECT_TRUE(checkAndDownload());

    ASSERT_EQ(fake.started.size(), 1);
    EXPECT_EQ(fake.started[0].program, downloads.path() + u'/' + setupName);
    // The installer gets the silent switches, and /DIR is the program folder, which is the case
    // when the program runs from an installed copy.
    EXPECT_EQ(fake.started[0].arguments, (QStringList{"/silent", "/NOCANCEL", "/DIR=" + programFolder()}));
    EXPECT_TRUE(fake.errors.isEmpty());
    EXPECT_TRUE(updater.installerStarted());
    EXPECT_EQ(DownloadURL, address() + setupName);
    EXPECT_EQ(SetupFileName, setupName);
    EXPECT_EQ(DownloadDir, downloads.path());

    QFile file(fake.started[0].program);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    // All nine read, write and execute bits are masked, and only the owner's three may be set. The
    // downloaded file must be executable by its owner, and group and others get nothing.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString size = QString::number(installer.size());
    EXPECT_TRUE(shown.visible);
    // At start, the label shows received over total, and both are the full size, for example
    // "307210 / 307210".
    EXPECT_EQ(shown.bytes, size + " / " + size);
    EXPECT_EQ(shown.maximum, installer.size());
    EXPECT_EQ(shown.value, installer.size());
    EXPECT_EQ(shown.info, "Завершение загрузки: \n" + DownloadURL);
    EXPECT_TRUE(!updater.dialog() || !updater.dialog()->isVisible()) << "the dialog stays after a started installer";
    // The order matters: the version file, then the installer, and only then its signature.
    EXPECT_EQ(server.requests(), (QStringList{directory + "version.xml", directory + setupName,
                                              directory + setupName + ".sig"}));
}

TEST_F(Download, InstallersWhoseSignatureDoesNotHoldAreNeitherKeptNorStarted) {
    const QByteArray installer = "#!/bin/sh\necho installed\n";
    const TestSigner stranger;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const QString signature = directory + setupName + ".sig";
    // Each case breaks one link of the check. The signature may be missing, made for the older
    // version, made with another key, made over different bytes, or cut to 63 bytes. In the last
    // case, the configured public key does not decode.
    const Case cases[] = {
        {"no signature", [&] { server.serve(signature, HttpResponse{.status = 404, .body = "missing"}); }},
        {"signed as an older version", [&] { server.serve(signature, signer.signInstaller(installer, programVersion)); }},
        {"signed by someone else", [&] { server.serve(signature, stranger.signInstaller(installer, offered)); }},
        {"signature of other bytes", [&] { server.serve(signature, signer.signInstaller(installer + " ", offered)); }},
        {"signature cut short", [&] { server.serve(signature, signer.signInstaller(installer, offered).left(63)); }},
        {"a key that is no key", [&] { updater.setPublicKey(QStringLiteral("not base64!")); }},
    };
    for (const Case& c : cases) {
        fake = {};
        fake.acceptOffer = true;
        // The key is set again in every round, because the last case replaces it and a later round
        // would inherit the broken key.
        updater.setPublicKey(signer.publicKey());
        publish(offered, installer);
        c.arrange();
        EXPECT_TRUE(checkAndDownload()) << c.name;
        expectFailed(c.name);
    }
}

TEST_F(Download, AFailedDownloadLeavesNoFileBehind) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the installer is missing", [&] { server.serve(directory + setupName, HttpResponse{.status = 404}); }},
        {"the server stops answering", [&] { server.serve(directory + setupName, HttpResponse{.silent = true}); }},
        {"a download folder others can write to",
         [&] { QFile::setPermissions(downloads.path(), QFileDevice::Permissions(0x7777)); }},
        {"a download folder inside one others can write to",
         [&] {
             QDir().mkpath(setupPath("shared/mine"));
             QFile::setPermissions(setupPath("shared"), QFileDevice::Permissions(0x7777));
             updater.setMirrorDir(setupPath("shared/mine"));
         }},
        {"a download folder that cannot be made", [&] { updater.setMirrorDir(setupPath("not-a-folder") + "/x"); }},
        {"an installer that does not start", [&] { fake.installerStarts = false; }},
    };
    // A plain file with this name means that a mirror folder beneath it can never be created.
    QFile blocker(setupPath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // A short timeout lets the silent-server case fail within 700 ms instead of waiting on the
    // default.
    updater.TimeoutMs = 700;
    for (const Case& c : cases) {
        fake = {};
        fake.acceptOffer = true;
        updater.setMirrorDir(downloads.path());
        // Owner-only permissions are restored in every round, because the permissions case leaves
        // the folder writable by everyone.
        QFile::setPermissions(downloads.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        publish(offered);
        c.arrange();
        EXPECT_TRUE(checkAndDownload()) << c.name;
        expectFailed(c.name);
    }
}

TEST_F(Download, ADownloadOfUnknownSizeCountsBytesOverZero) {
    const QByteArray installer = "#!/bin/sh\n" + randomBytes(100 * 1024);
    publish(offered, installer);
    // The response carries no length, so the total is reported as 0. The label then reads "102410
    // / 0", and the bar's maximum stays 0.
    server.serve(directory + setupName, HttpResponse{.body = installer, .withoutLength = true});
    EXPECT_TRUE(checkAndDownload());
    ASSERT_EQ(fake.started.size(), 1);
    EXPECT_EQ(shown.bytes, QString::number(installer.size()) + " / 0");
    EXPECT_EQ(shown.maximum, 0);
}

TEST_F(Download, ClosingTheDialogOrEscapeCancelsTheDownloadWithoutAMessage) {
    const std::pair<const char*, std::function<void(TdlgUpgrade&)>> cases[] = {
        {"closed", [](TdlgUpgrade& dialog) { dialog.close(); }},
        {"escape", [](TdlgUpgrade& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    // A 20 s timeout is far above the 10 s limit checked below, so only the cancel can end the
    // download in time.
    updater.TimeoutMs = 20000;
    for (const auto& [name, act] : cases) {
        fake = {};
        fake.acceptOffer = true;
        publish(offered);
        server.serve(directory + setupName, HttpResponse{.silent = true});
        // This fires 300 ms into the event loop, while the download waits on the silent server.
        // The dialog is checked first, because it may not exist yet.
        QTimer::singleShot(300, [this, act = act] {
            if (updater.dialog()) act(*updater.dialog());
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(checkAndDownload()) << name;
        EXPECT_LT(clock.elapsed(), 10000) << name << ": the download was not cancelled";
        // Cancelled is reported apart from Failed: no error, no warning and no leftover file.
        EXPECT_EQ(updater.downloadOutcome(), UpgradeOutcome::Cancelled) << name;
        EXPECT_TRUE(fake.errors.isEmpty() && fake.warnings.isEmpty()) << name;
        EXPECT_TRUE(fake.started.isEmpty()) << name;
        EXPECT_FALSE(QFile::exists(setupPath())) << name;
        EXPECT_TRUE(!updater.dialog() || !updater.dialog()->isVisible()) << name;
    }
}

// The update goes where the program runs when that is an installed copy the
// user may write; otherwise the offer says where it goes instead.
TEST_F(Download, TheUpdateInstallsWhereTheProgramRunsWhenItMayElseTheOfferSaysWhere) {
    QTemporaryDir home;
    const QByteArray usualHome = qgetenv("HOME");
    // HOME points into a temporary folder, so the fallback ~/.local/lib/tav is created there and
    // never in the user's real home.
    qputenv("HOME", home.path().toUtf8());
    const QString fallback = QFileInfo(home.path()).canonicalFilePath() + "/.local/lib/tav";
    QDir().mkpath(fallback);
    QTemporaryDir buildFolder;
    QTemporaryDir readOnlyCopy;
    // This copy carries the installed mark but loses its owner write bit, so it counts as
    // installed yet cannot be written.
    QFile(QDir(readOnlyCopy.path()).filePath(installedMarkFile)).open(QIODevice::WriteOnly);
    QFile::setPermissions(readOnlyCopy.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        const char* name;
        QString folder;
        QString installInto;
        QString note;   // a part of the offer's middle line; empty: no such line
    };
    QList<Case> cases{
        {"an installed copy", programFolder(), programFolder(), {}},
        {"the default folder of an earlier installer", fallback, fallback, {}},
        {"a copy that was not installed", buildFolder.path(), fallback, "не из установленной копии"},
    };
    // The administrator may write anywhere: the case needs another user.
    if (::geteuid() != 0) cases.append({"an installed copy the user may not write", readOnlyCopy.path(), fallback, "нельзя записать"});
    for (const Case& c : cases) {
        fake = {};
        fake.acceptOffer = true;
        updater.ProgramFolder = c.folder;
        publish(offered);
        EXPECT_TRUE(checkAndDownload()) << c.name;
        ASSERT_EQ(fake.offers.size(), 1) << c.name;
        const QStringList lines = fake.offers[0].split('\n');
        // The offer has two lines, or three when a middle line explains why the update goes to the
        // fallback and names that folder.
        ASSERT_EQ(lines.size(), c.note.isEmpty() ? 2 : 3) << c.name << ": " << fake.offers[0].toStdString();
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(lines[1].contains(c.note)) << c.name;
            EXPECT_TRUE(lines[1].contains(fallback)) << c.name;
        }
        ASSERT_EQ(fake.started.size(), 1) << c.name;
        EXPECT_EQ(fake.started[0].arguments.last(), "/DIR=" + c.installInto) << c.name;
    }
    // Write permission is given back so that QTemporaryDir can remove the folder when it goes.
    QFile::setPermissions(readOnlyCopy.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", usualHome);
}

TEST_F(Download, ASetupNameWithAFolderIsNeverFetched) {
    for (const QString& name : {QStringLiteral("../tav-setup.run"), QStringLiteral("/tmp/tav-setup.run"),
                                QStringLiteral(".."), QStringLiteral("sub\\tav.run"), QString()}) {
        fake = {};
        // The globals are set directly and the check is skipped. Each name holds a folder part, a
        // backslash, or nothing, and must be refused before any request; the server log is checked
        // after the loop.
        DownloadURL = address() + name;
        SetupFileName = name;
        DownloadDir = downloads.path();
        TdlgUpgrade dialog(fake.ui(), {.version = offered, .publicKey = signer.publicKey()});
        dialog.StartDownloading();
        EXPECT_EQ(fake.errors, QStringList{downloadFailed}) << name.toStdString();
        EXPECT_EQ(dialog.outcome(), UpgradeOutcome::Failed);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Download, TheDesktopStartsTheVerifiedFileWithTheSilentSwitches) {
    const QByteArray installer = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.arguments\"\n";
    publish(offered, installer);
    UpdateUi ui = fake.ui();
    ui.startInstaller = desktopUpdateUi().startInstaller;
    updater.setUi(ui);
    EXPECT_TRUE(checkAndDownload());
    EXPECT_TRUE(updater.installerStarted());
    QFile arguments(setupPath() + ".arguments");
    EXPECT_TRUE(QTest::qWaitFor([&] { return arguments.size() > 0; }, 10000));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "/silent\n/NOCANCEL\n/DIR=" + programFolder().toUtf8() + "\n");
}

TEST(UpgradeDialog, ShowsEachReportAsBarBytesAndStatusText) {
    // With an empty UI and empty options, the dialog's initial texts and width can be checked
    // before any report arrives.
    TdlgUpgrade dialog({}, {});
    EXPECT_EQ(dialog.windowTitle(), "Обновление программы");
    EXPECT_EQ(dialog.InfoLabel->text(), "InfoLabel");
    EXPECT_EQ(dialog.Label1->text(), "0/0");
    EXPECT_EQ(dialog.Button1->text(), "Обновить");
    EXPECT_EQ(dialog.width(), 428);

    struct Case {
        qint64 progress, total;
        int status;
        QString info, bytes;
        int maximum, value;
    };
    // Status 1 labels a search and status 5 a download; any other status leaves only ": ". A zero
    // total gives a maximum of 0, and the value is not checked. Totals above int are scaled by
    // 1024, so 8589934592 becomes a maximum of 8388608 and 6442450944 becomes a value of 6291456.
    const Case cases[] = {
        {0, 0, 1, "Поиск ресурса: \nexample.org", "0 / 0", 0, 0},
        {512, 2048, 5, "Загрузка: \nexample.org", "512 / 2048", 2048, 512},
        {700, 0, 5, "Загрузка: \nexample.org", "700 / 0", 0, 0},
        {1, 2, 99, ": \nexample.org", "1 / 2", 2, 1},
        {0, 0, 0, ": \nexample.org", "0 / 0", 0, 0},
        {qint64(3) << 31, qint64(4) << 31, 5, "Загрузка: \nexample.org", "6442450944 / 8589934592",
         int((qint64(4) << 31) / 1024), int((qint64(3) << 31) / 1024)},
    };
    for (const Case& c : cases) {
        // The bar is cleared between cases, so each check sees only the current report.
        dialog.ProgressBar1->reset();
        dialog.OnProgress(c.progress, c.total, c.status, QStringLiteral("example.org"));
        EXPECT_EQ(dialog.InfoLabel->text(), c.info);
        EXPECT_EQ(dialog.Label1->text(), c.bytes);
        EXPECT_EQ(dialog.ProgressBar1->maximum(), c.maximum) << c.bytes.toStdString();
        if (c.maximum > 0) {
            EXPECT_EQ(dialog.ProgressBar1->value(), c.value) << c.bytes.toStdString();
        }
    }
}
