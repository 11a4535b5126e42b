#include "updateFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

const QString scripts = QStringLiteral(TAV_SOURCE_DIR "/scripts/");

// Runs a script of the repository; its standard output, or a failure with what it said.
QString runScript(const QString& name, const QStringList& arguments) {
    QProcess script;
    script.start(scripts + name, arguments);
    const bool finished = script.waitForFinished(120000);
    const QString output = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0)
        << name.toStdString() << ": " << script.readAllStandardError().toStdString();
    return output;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.setPermissions(permissions);
}

class Release : public UpdateFixture {};

} // namespace

// The maker's whole path: a key, a release made and signed by the scripts,
// published; the program finds it, verifies it and starts it, and the archive
// installs the program into the user's ~/.local.
TEST_F(Release, ASignedReleaseIsAcceptedStartedAndInstalls) {
    QTemporaryDir work;
    const QString version = QStringLiteral("2025.4.21.182");
    const QString bin = work.filePath("bin");
    QDir().mkpath(bin);
    const QByteArray program = "#!/bin/sh\necho 'ТАВ " + version.toLatin1() + "'\n";
    write(bin + "/tav", program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    write(bin + "/libpadeg.so", "not really a library", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString key = work.filePath("maker.pem");
    const QString publicKey = runScript("sign-update", {"new-key", key});
    ASSERT_EQ(runScript("sign-update", {"public-key", key}), publicKey);
    EXPECT_EQ(QFileInfo(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QString out = work.filePath("out");
    runScript("release", {"--key", key, "--version", version, "--bin", bin, "--out", out});

    const QString setup = "tav-setup-" + version + ".run";
    server.serve(directory + "version.xml", contents(out + "/version.xml"));
    server.serve(directory + setup, contents(out + '/' + setup));
    server.serve(directory + setup + ".sig", contents(out + '/' + setup + ".sig"));

    const QString home = work.filePath("home");
    const QByteArray usualHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    fake.acceptOffer = true;
    UpdateUi ui = fake.ui();
    ui.startInstaller = desktopUpdateUi().startInstaller;
    updater.setUi(ui);
    updater.setPublicKey(publicKey);
    const bool newer = checkAndDownload();
    const QString installed = home + "/.local/lib/tav/tav";
    // The menu entry is the installer's last step.
    const bool done = QTest::qWaitFor([&] { return QFile::exists(home + "/.local/share/applications/tav.desktop"); }, 60000);
    qputenv("HOME", usualHome);

    EXPECT_TRUE(newer);
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.protocol.join('\n').toStdString();
    EXPECT_TRUE(updater.installerStarted());
    ASSERT_TRUE(done) << contents(setupPath(setup) + ".log").toStdString();
    EXPECT_EQ(contents(installed), program);
    EXPECT_EQ(contents(home + "/.local/lib/tav/libpadeg.so"), "not really a library");
    EXPECT_EQ(QFileInfo(home + "/.local/bin/tav").symLinkTarget(), installed);
}

TEST_F(Release, AReleaseSignedWithAnotherKeyIsRefused) {
    QTemporaryDir work;
    const QString key = work.filePath("other.pem");
    runScript("sign-update", {"new-key", key});
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    const QString file = work.filePath("tav-setup.run");
    write(file, installer, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    runScript("sign-update", {"sign", key, "2025.4.21.182", file});
    publish("2025.4.21.182", installer);
    server.serve(directory + "tav-setup.run.sig", contents(file + ".sig"));
    fake.acceptOffer = true;
    EXPECT_TRUE(checkAndDownload());
    EXPECT_EQ(fake.errors, QStringList{"Не удалось скачать файл обновлений."});
    EXPECT_TRUE(fake.started.isEmpty());
}
