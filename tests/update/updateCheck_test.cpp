/*
 * Drives the updater's CheckUpdate, Update and download against the loopback server that
 * UpdateFixture sets up, with the program at 2025.4.21.181. Each test reads back what the fake UI
 * recorded (offers, informations, warnings, errors, protocol lines, started programs) and which
 * paths the server was asked for. Several tests run a table of cases on one fixture: they clear
 * the fake's record with fake = {} before each case and, where needed, replace what the server
 * serves at a path. One test uses an HTTPS server and swaps Qt's default SSL configuration to
 * trust the loopback certificate for a single check.
 */
#include "error.h"
#include "updateFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTcpServer>

using namespace tav;
using namespace tav::test;

namespace {

class UpdateCheck : public UpdateFixture {};

// This is the path the server records when the version file in the fixture's directory is
// requested.
const QString versionFilePath = directory + QStringLiteral("version.xml");

// A loopback port that nothing listens on.
quint16 closedPort() {
    // Port 0 lets the system pick a free port; the probe closes it when it is destroyed on return,
    // leaving the port with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST_F(UpdateCheck, OffersANewerVersionAndSaysSoOnlyOfTheSameText) {
    struct Case {
        const char* offered;
        bool suppressEqual;
        bool showEqualOption;
        bool newer;
        bool equalMessage;
    };
    // Against 2025.4.21.181, "2025.4" repeats its last part to 2025.4.4.4 and is older.
    // "2025.04.21.181" is equal in number yet gets no message, because the equal-version message
    // needs the offered text to match the program's, the suppress flag to be off and
    // uoShowEqualMessage to be set.
    const Case cases[] = {
        {"2025.4.21.182", false, true, true, false},
        {"2025.5", false, true, true, false},
        {"2026", false, true, true, false},
        {"2025.4.21.181", false, true, false, true},
        {"2025.4.21.181", true, true, false, false},
        {"2025.4.21.181", false, false, false, false},
        {"2025.04.21.181", false, true, false, false},
        {"2025.4.21.180", false, true, false, false},
        {"2025.4", false, true, false, false},   // 2025.4.4.4
    };
    for (const Case& c : cases) {
        fake = {};
        updater.Options.setFlag(uoShowEqualMessage, c.showEqualOption);
        publish(QString::fromLatin1(c.offered));
        // CheckUpdate returns whether a newer version was found; with uoUpdateIfPresent set by the
        // fixture, each such find also makes one offer.
        EXPECT_EQ(updater.CheckUpdate(c.suppressEqual), c.newer) << c.offered;
        EXPECT_EQ(fake.offers.size(), c.newer ? 1 : 0) << c.offered;
        EXPECT_EQ(fake.informations,
                  c.equalMessage ? QStringList{"У вас самая новая версия. Обновление не требуется."} : QStringList{})
            << c.offered;
        EXPECT_TRUE(fake.warnings.isEmpty() && fake.errors.isEmpty() && fake.started.isEmpty()) << c.offered;
    }
}

TEST_F(UpdateCheck, TheOfferNamesTheAddressAndTheVersionAndCancelDownloadsNothing) {
    publish(QStringLiteral("2025.4.21.182"));
    // acceptOffer is never set in this test, so the offer is declined: the only request is for the
    // version file, and no dialog is left open.
    EXPECT_TRUE(updater.CheckUpdate(true));
    EXPECT_EQ(fake.offers, QStringList{QStringLiteral("На сайте %1 доступна новая версия 2025.4.21.182.\n"
                                                      "Загрузить и установить новую версию?")
                                           .arg(address())});
    EXPECT_EQ(server.requests(), QStringList{versionFilePath});
    // The check records the address it used.
    EXPECT_EQ(updater.updateAddress(), address());
    EXPECT_FALSE(updater.dialog());
}

TEST_F(UpdateCheck, WithoutNewerVersionOrOfferOptionNothingIsOffered) {
    updater.Options.setFlag(uoUpdateIfPresent, false);
    publish(QStringLiteral("2025.4.21.182"));
    // With uoUpdateIfPresent off, the check still reports the newer version but shows nothing.
    EXPECT_TRUE(updater.CheckUpdate(false));
    EXPECT_TRUE(fake.silent());
}

TEST_F(UpdateCheck, TheVersionFileIsAskedForAtTheAddressAsWritten) {
    struct Case {
        QString address;
        TUpdateOptions extra;
        QString fileName;
        QString asked;   // a pattern
    };
    const QString origin = server.origin();
    const Case cases[] = {
        {origin + "/products/tav/", {}, "version.xml", "^/products/tav/version\\.xml$"},
        {origin + "/products/tav", {}, "version.xml", "^/products/tavversion\\.xml$"},
        {origin + "/products/tav/", uoAntiCash, "version.xml", "^/products/tav/version\\.xml\\?cashid=[0-9]{1,9}$"},
        {origin + "/tav/", {}, "tav.xml", "^/tav/tav\\.xml$"},
        {origin.mid(7) + "/no-scheme/", {}, "version.xml", "^/no-scheme/version\\.xml$"},
    };
    for (const Case& c : cases) {
        updater.setUpdateMirrorList({c.address});
        updater.Options = TUpdateOptions{uoUpdateIfPresent} | c.extra;
        updater.XMLFileName = c.fileName;
        // Counting before each check makes each case prove that it sent exactly one request.
        const qsizetype before = server.requests().size();
        updater.CheckUpdate(true);
        ASSERT_EQ(server.requests().size(), before + 1) << c.address.toStdString();
        EXPECT_TRUE(server.requests().last().contains(QRegularExpression(c.asked)))
            << server.requests().last().toStdString();
    }
    // The User-Agent of the first request is the application name.
    EXPECT_EQ(server.userAgents().value(0), QCoreApplication::applicationName().toUtf8());
}

TEST_F(UpdateCheck, NoAddressesNoCheck) {
    updater.setUpdateMirrorList({});
    EXPECT_FALSE(updater.CheckUpdate(false));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(fake.silent());
}

TEST_F(UpdateCheck, TheUninstallRecordGivesNoAddressOnThisDesktop) {
    // With uoUseUninsatllInfo set, the check throws an Error about a missing update address
    // instead of warning through the UI, and sends no request, even though the fixture gave it a
    // mirror list.
    updater.Options |= uoUseUninsatllInfo;
    try {
        updater.CheckUpdate(true);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text, QStringLiteral("Не задан адрес обновления"));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheck, AServerThatGivesNothingIsNamedInAWarning) {
    const quint16 closed = closedPort();
    // The three cases are a closed port, a path answered with silence and a path answered with an
    // empty body; each must give one warning naming host and port, and one protocol line naming
    // the file.
    server.serve(directory + "silent.xml", HttpResponse{.silent = true});
    server.serve(directory + "empty.xml", QByteArray());
    struct Case {
        QString address;
        QString fileName;
        QString host;
    };
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/products/tav/").arg(closed), "version.xml",
         QStringLiteral("127.0.0.1:%1").arg(closed)},
        {address(), "silent.xml", host},
        {address(), "empty.xml", host},
    };
    // A short time-out keeps the silent case brief; the 10 s bound below only catches a check that
    // ignores it.
    updater.TimeoutMs = 700;
    for (const Case& c : cases) {
        fake = {};
        updater.setUpdateMirrorList({c.address});
        updater.XMLFileName = c.fileName;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(updater.CheckUpdate(false)) << c.fileName.toStdString();
        EXPECT_LT(clock.elapsed(), 10000) << "the check waited far beyond its time-out";
        EXPECT_EQ(fake.warnings, QStringList{QStringLiteral("Сервер обновлений \"%1\" недоступен!").arg(c.host)});
        EXPECT_TRUE(fake.offers.isEmpty());
        ASSERT_EQ(fake.protocol.size(), 1);
        EXPECT_TRUE(fake.protocol[0].contains(c.fileName)) << fake.protocol[0].toStdString();
    }
}

TEST_F(UpdateCheck, AFileThatIsNoUsableVersionFileIsReported) {
    struct Case {
        const char* name;
        HttpResponse response;
        bool reported;
    };
    // The body decides, not the status: the server's own not-found page is no version file and is
    // reported, while the XHTML 404 page reads as a file without a version and passes silently. A
    // setup that is missing, blank, in another folder or absolute is reported only when the
    // version is newer.
    const Case cases[] = {
        {"a 404 HTML page", HttpResponse{.status = 404, .body = LoopbackHttpServer::notFoundPage()}, true},
        {"a 404 XHTML page", HttpResponse{.status = 404, .body = "<html><body><p>Not found</p></body></html>"}, false},
        {"malformed XML", HttpResponse{.body = "<tav><version>2025.5</version><setup>a.run</tav>"}, true},
        {"no version", HttpResponse{.body = "<tav><setup>a.run</setup></tav>"}, false},
        {"a version that is no number", HttpResponse{.body = versionXml("2025.4.21.182b", "a.run")}, true},
        {"newer without setup", HttpResponse{.body = "<tav><version>2025.5</version></tav>"}, true},
        {"newer with an empty setup", HttpResponse{.body = versionXml("2025.5", " ")}, true},
        {"a setup in another folder", HttpResponse{.body = versionXml("2025.5", "../tav-setup.run")}, true},
        {"a setup with an absolute path", HttpResponse{.body = versionXml("2025.5", "/tmp/tav-setup.run")}, true},
        {"older without setup", HttpResponse{.body = "<tav><version>2024.1.1.1</version></tav>"}, false},
    };
    const QString warning = QStringLiteral("Неверная структура XML-файла версии http://127.0.0.1:%1/products/tav/version.xml")
                                .arg(server.port());
    for (const Case& c : cases) {
        fake = {};
        server.serve(versionFilePath, c.response);
        EXPECT_FALSE(updater.CheckUpdate(false)) << c.name;
        EXPECT_EQ(fake.warnings, c.reported ? QStringList{warning} : QStringList{}) << c.name;
        EXPECT_EQ(fake.protocol.size(), c.reported ? 1 : 0) << c.name;
        EXPECT_TRUE(fake.offers.isEmpty() && fake.started.isEmpty()) << c.name;
    }
}

TEST_F(UpdateCheck, EachAddressIsChosenAtRandom) {
    LoopbackHttpServer second;
    publish(QStringLiteral("2025.4.21.181"));
    second.serve(versionFilePath, versionXml(programVersion, "tav-setup.run"));
    updater.setUpdateMirrorList({address(), second.origin() + directory});
    // Both mirrors offer the program's own version, so with the equal message suppressed the
    // checks only leave requests to count; each check asks exactly one mirror, which makes the
    // total 40.
    for (int i = 0; i < 40; ++i) updater.CheckUpdate(true);
    // Each is missed 40 times in a row with a chance of one in 2^40.
    EXPECT_GT(server.requests().size(), 0);
    EXPECT_GT(second.requests().size(), 0);
    EXPECT_EQ(server.requests().size() + second.requests().size(), 40);
}

TEST_F(UpdateCheck, UpdateWithoutAnAddressWarns) {
    // The fixture set a mirror list but no check has run, and Update then warns of a missing
    // address and returns false.
    EXPECT_FALSE(updater.Update());
    EXPECT_EQ(fake.warnings, QStringList{"Не задан адрес обновления"});
    EXPECT_FALSE(updater.dialog());
}

TEST_F(UpdateCheck, WithAddressesButNoKeyTheUserIsToldOnceAndNothingIsDownloaded) {
    // Without a key the newer version is still found, but the user gets one warning naming the
    // version instead of an offer, and a second check adds no warning; only the version file is
    // fetched, twice.
    updater.setPublicKey(QString());
    publish(QStringLiteral("2025.4.21.182"));
    fake.acceptOffer = true;
    EXPECT_TRUE(checkAndDownload());
    EXPECT_TRUE(checkAndDownload());
    ASSERT_EQ(fake.warnings.size(), 1);
    EXPECT_TRUE(fake.warnings[0].contains(QStringLiteral("ключ проверки обновлений не задан"))) << fake.warnings[0].toStdString();
    EXPECT_TRUE(fake.warnings[0].contains(QStringLiteral("2025.4.21.182")));
    EXPECT_TRUE(fake.offers.isEmpty());
    EXPECT_TRUE(fake.errors.isEmpty() && fake.started.isEmpty());
    EXPECT_EQ(server.requests(), QStringList(2, versionFilePath));
    EXPECT_FALSE(updater.dialog());
}

class SecureUpdateCheck : public UpdateFixture {
protected:
    SecureUpdateCheck() : UpdateFixture(LoopbackHttpServer::Scheme::Https) {}
};

TEST_F(SecureUpdateCheck, AnHttpsAddressIsAskedOverTlsWithItsCertificateChecked) {
    publish(QStringLiteral("2025.4.21.182"));
    EXPECT_FALSE(updater.CheckUpdate(true));   // the test certificate is not trusted yet
    EXPECT_EQ(fake.warnings,
              QStringList{QStringLiteral("Сервер обновлений \"127.0.0.1:%1\" недоступен!").arg(server.port())});

    // Trusted, on a server of its own: the program's one network manager keeps
    // the connection it made before with the configuration it had then.
    fake = {};
    LoopbackHttpServer trustedServer(LoopbackHttpServer::Scheme::Https);
    trustedServer.serve(versionFilePath, versionXml(QStringLiteral("2025.4.21.182"), "tav-setup.run"));
    updater.setUpdateMirrorList({trustedServer.origin() + directory});
    const QSslConfiguration usual = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = usual;
    trusting.addCaCertificate(loopbackCertificate().certificate);
    // Qt's default SSL configuration applies to the whole process, so it is changed only around
    // this one check and restored before any expectation.
    QSslConfiguration::setDefaultConfiguration(trusting);
    const bool newer = updater.CheckUpdate(true);
    QSslConfiguration::setDefaultConfiguration(usual);
    EXPECT_TRUE(newer);
    EXPECT_EQ(fake.offers.size(), 1);
    EXPECT_TRUE(fake.warnings.isEmpty());
}

// Installed from the package (/usr/bin/tav beside /usr/lib/tav/tav.package):
// the package tool owns the program, so nothing is downloaded or unpacked
// beside it; the user is told which package to fetch and how to install it.
TEST_F(UpdateCheck, AProgramInstalledFromThePackageIsToldWhereTheNewPackageIsAndDownloadsNothing) {
    // A prefix with bin and lib/tav mimics /usr; the empty mark file in lib/tav, with the program
    // in bin, is what marks a package install.
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")) && QDir(prefix.path()).mkpath(QStringLiteral("lib/tav")));
    QFile mark(prefix.filePath(QStringLiteral("lib/tav/") + packageMarkFile));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    updater.ProgramFolder = prefix.filePath(QStringLiteral("bin"));
    const struct {
        QString package;
        QString told;
    } cases[] = {
        {QStringLiteral("tav_2025.4.21.182_amd64.deb"),
         QStringLiteral("Загрузите пакет %1tav_2025.4.21.182_amd64.deb и установите его командой\n"
                        "sudo apt install ./tav_2025.4.21.182_amd64.deb").arg(address())},
        {QString(), QStringLiteral("Загрузите пакет новой версии с сайта")},
        {QStringLiteral("../../etc/x.deb"), QStringLiteral("Загрузите пакет новой версии с сайта")},
    };
    // A package name inside the folder is given with the address and an apt command; an empty
    // name, or one that climbs out of the folder, falls back to a plain hint.
    for (const auto& c : cases) {
        fake = {};
        publish(QStringLiteral("2025.4.21.182"));
        // Overwrites the published version file with one that has a package element before the
        // closing root tag.
        server.serve(directory + QStringLiteral("version.xml"),
                     versionXml(QStringLiteral("2025.4.21.182"), QStringLiteral("tav-setup.run"))
                         .replace("</tav>", ("<package>" + c.package + "</package></tav>").toUtf8()));
        EXPECT_TRUE(checkAndDownload());
        ASSERT_EQ(fake.informations.size(), 1);
        EXPECT_TRUE(fake.informations[0].startsWith(
            QStringLiteral("На сайте %1 доступна новая версия 2025.4.21.182.\nПрограмма установлена из пакета").arg(address())));
        EXPECT_TRUE(fake.informations[0].contains(c.told)) << fake.informations[0].toStdString();
        EXPECT_TRUE(fake.offers.isEmpty() && fake.started.isEmpty() && fake.warnings.isEmpty());
        // Nothing at all, neither the installer nor its signature, reaches the download folder.
        EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    }
}
