#pragma once
// An update directory on a loopback server, a maker's key, a download folder
// and a checker pointed at them, with the program at 2025.4.21.181.
#include "fakeUpdateUi.h"
#include "installTarget.h"
#include "loopbackHttpServer.h"
#include "testSigner.h"
#include "updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav::test {

inline const QString programVersion = QStringLiteral("2025.4.21.181");
inline const QString directory = QStringLiteral("/products/tav/");

inline QByteArray versionXml(const QString& version, const QString& setup) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<tav>\n  <version>%1</version>\n"
                          "  <setup>%2</setup>\n</tav>\n")
        .arg(version, setup)
        .toLatin1();
}

class UpdateFixture : public ::testing::Test {
protected:
    explicit UpdateFixture(LoopbackHttpServer::Scheme scheme = LoopbackHttpServer::Scheme::Http) : server(scheme) {
        updater.Options = {uoUpdateIfPresent, uoShowEqualMessage};
        updater.ProgramVersion = programVersion;
        updater.TimeoutMs = 5000;
        updater.setUi(fake.ui());
        updater.setUpdateMirrorList({address()});
        updater.setMirrorDir(downloads.path());
        updater.setPublicKey(signer.publicKey());
        // The program runs from an installed copy: the update goes there.
        QFile mark(QDir(program.path()).filePath(installedMarkFile));
        mark.open(QIODevice::WriteOnly);
        updater.ProgramFolder = program.path();
        DownloadURL.clear();
        SetupFileName.clear();
        DownloadDir.clear();
    }

    QString address() const { return server.origin() + directory; }
    QString programFolder() const { return QFileInfo(program.path()).canonicalFilePath(); }
    // One check, and the download it started, to its end.
    bool checkAndDownload() {
        const bool newer = updater.CheckUpdate(true);
        updater.waitForDownload();
        return newer;
    }
    QString setupPath(const QString& name = QStringLiteral("tav-setup.run")) const {
        return downloads.filePath(name);
    }

    // Publishes an installer offered as `version` with its signature.
    void publish(const QString& version, const QByteArray& installer = "#!/bin/sh\nexit 0\n",
                 const QString& name = QStringLiteral("tav-setup.run")) {
        server.serve(directory + QStringLiteral("version.xml"), versionXml(version, name));
        server.serve(directory + name, installer);
        server.serve(directory + name + QStringLiteral(".sig"), signer.signInstaller(installer, version));
    }

    LoopbackHttpServer server;
    FakeUpdateUi fake;
    TestSigner signer;
    QTemporaryDir downloads;
    QTemporaryDir program;
    TUpdaterKF updater;
};

} // namespace tav::test
