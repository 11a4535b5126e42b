// The maker's whole path, on the program this build made: a key, a release
// made and signed by the scripts, published; the program finds it, verifies
// it and starts it, and the archive installs everything the build installs.
#include "updateFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tav;
using namespace tav::test;

namespace {

const QString scripts = QStringLiteral(TAV_SOURCE_DIR "/scripts/");
const QString releaseVersion = QStringLiteral("2025.4.21.182");
const QString setupName = "tav-setup-" + releaseVersion + ".run";

// Runs a program; its standard output, or a failure with what it said.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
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

// The files under a folder, by their paths within it.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) files.append(QDir(folder).relativeFilePath(walk.next()));
    files.sort();
    return files;
}

// One release of this build, made once for the suite: the archive, its
// signature and version file, the maker's public key, and the archive unpacked.
struct Made {
    QTemporaryDir work;
    QString key() const { return work.filePath("maker.pem"); }
    QString publicKey;
    QString out() const { return work.filePath("out"); }
    QString payload() const { return work.filePath("unpacked/files"); }
};

class Release : public UpdateFixture {
protected:
    static void SetUpTestSuite() {
        made = new Made;
        made->publicKey = run(scripts + "sign-update", {"new-key", made->key()});
        run(scripts + "release",
            {"--key", made->key(), "--version", releaseVersion, "--build", TAV_BUILD_DIR, "--out", made->out()});
        run("sh", {made->out() + '/' + setupName, "--quiet", "--noexec", "--target", made->work.filePath("unpacked")});
    }
    static void TearDownTestSuite() {
        delete made;
        made = nullptr;
    }

    void publishRelease() {
        for (const QString& name : {QStringLiteral("version.xml"), setupName, setupName + ".sig"})
            server.serve(directory + name, contents(made->out() + '/' + name));
        updater.setPublicKey(made->publicKey);
    }

    static Made* made;
};

Made* Release::made = nullptr;

} // namespace

// The archive holds what the build's install rules install, file for file:
// the plug-ins with the program.
TEST_F(Release, TheArchivePacksWhatTheInstallRulesInstall) {
    EXPECT_EQ(run(scripts + "sign-update", {"public-key", made->key()}), made->publicKey);
    EXPECT_EQ(QFileInfo(made->key()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QTemporaryDir rules;
    run("cmake", {"--install", TAV_BUILD_DIR, "--prefix", rules.path()});
    const QStringList installed = filesUnder(rules.path());
    EXPECT_TRUE(installed.contains("plugins/Debtors.so"));
    EXPECT_TRUE(installed.contains("tav"));
    EXPECT_TRUE(installed.contains(installedMarkFile));
    EXPECT_EQ(filesUnder(made->payload()), installed);
}

// The program runs from an installed copy: the update lands there, every file
// of the archive, while a file of the user's beside it stays. Run from a copy
// that was not installed, it lands in ~/.local, with the commands there.
TEST_F(Release, TheUpdateInstallsEveryFileWhereTheOfferSaid) {
    QTemporaryDir work;
    const QString home = work.filePath("home");
    const QString copy = work.filePath("installed");
    const QString build = work.filePath("build");
    QDir().mkpath(copy);
    QDir().mkpath(build);
    write(copy + '/' + installedMarkFile, "old", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    write(copy + "/tav.fdb", "the user's database", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString fallback = home + "/.local/lib/tav";
    struct Case {
        const char* name;
        QString programFolder;
        QString installedInto;
        bool commands;
    };
    const Case cases[] = {{"an installed copy", copy, copy, false}, {"a build folder", build, fallback, true}};

    const QByteArray usualHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    publishRelease();
    UpdateUi ui = fake.ui();
    ui.startInstaller = desktopUpdateUi().startInstaller;
    updater.setUi(ui);
    for (const Case& c : cases) {
        fake = {};
        fake.acceptOffer = true;
        updater.ProgramFolder = c.programFolder;
        EXPECT_TRUE(checkAndDownload()) << c.name;
        EXPECT_TRUE(fake.errors.isEmpty()) << c.name << ": " << fake.protocol.join('\n').toStdString();
        EXPECT_TRUE(updater.installerStarted()) << c.name;
        // The mark is the installer's last file.
        const QByteArray mark = contents(made->payload() + '/' + installedMarkFile);
        const bool done = QTest::qWaitFor(
            [&] { return contents(c.installedInto + '/' + installedMarkFile) == mark; }, 60000);
        ASSERT_TRUE(done) << c.name << ": " << contents(setupPath(setupName) + ".log").toStdString();
        for (const QString& file : filesUnder(made->payload()))
            EXPECT_EQ(contents(c.installedInto + '/' + file), contents(made->payload() + '/' + file))
                << c.name << ": " << file.toStdString();
        EXPECT_EQ(QFileInfo(home + "/.local/bin/tav").symLinkTarget(), c.commands ? fallback + "/tav" : QString())
            << c.name;
    }
    qputenv("HOME", usualHome);
    EXPECT_EQ(contents(copy + "/tav.fdb"), "the user's database");
    EXPECT_EQ(filesUnder(build), QStringList());
}

TEST_F(Release, AReleaseSignedWithAnotherKeyIsRefused) {
    QTemporaryDir work;
    const QString key = work.filePath("other.pem");
    run(scripts + "sign-update", {"new-key", key});
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    const QString file = work.filePath("tav-setup.run");
    write(file, installer, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    run(scripts + "sign-update", {"sign", key, "2025.4.21.182", file});
    publish("2025.4.21.182", installer);
    server.serve(directory + "tav-setup.run.sig", contents(file + ".sig"));
    fake.acceptOffer = true;
    EXPECT_TRUE(checkAndDownload());
    EXPECT_EQ(fake.errors, QStringList{"Не удалось скачать файл обновлений."});
    EXPECT_TRUE(fake.started.isEmpty());
}
