#pragma once
// A Radicale CardDAV server of the test's own on loopback: its own folder,
// one user with a password in a plain htpasswd file, an empty address book.
// Stopped when the object goes.
#include "httpClient.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace tav::test {

class RadicaleServer final {
public:
    static constexpr const char* user = "tav";
    static constexpr const char* password = "s3cret-tav";

    RadicaleServer() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        if (program.isEmpty()) throw std::runtime_error("radicale is not installed (scripts/setup installs it)");
        QFile users(dir.filePath(QStringLiteral("users")));
        users.open(QIODevice::WriteOnly);
        users.write(QByteArray(user) + ':' + QByteArray(password) + '\n');
        users.close();
        port = freePort();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, {QStringLiteral("--config"), QString(),
                                QStringLiteral("--server-hosts"), QStringLiteral("127.0.0.1:%1").arg(port),
                                QStringLiteral("--storage-filesystem-folder"), dir.filePath(QStringLiteral("collections")),
                                QStringLiteral("--auth-type"), QStringLiteral("htpasswd"),
                                QStringLiteral("--auth-htpasswd-filename"), users.fileName(),
                                QStringLiteral("--auth-htpasswd-encryption"), QStringLiteral("plain"),
                                QStringLiteral("--auth-delay"), QStringLiteral("0"),
                                QStringLiteral("--rights-type"), QStringLiteral("owner_only"),
                                QStringLiteral("--web-type"), QStringLiteral("none"),
                                QStringLiteral("--logging-level"), QStringLiteral("error")});
        waitUntilListening();
        makeAddressBook();
    }

    ~RadicaleServer() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(2000);
    }

    QUrl addressBook() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/contacts/").arg(port).arg(user)); }
    // Where the server keeps the address book's cards, one file each.
    QString storage() const { return dir.filePath(QStringLiteral("collections/collection-root/%1/contacts").arg(user)); }
    QString output() { return QString::fromUtf8(process.readAll()); }

private:
    static quint16 freePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    void waitUntilListening() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (process.state() == QProcess::NotRunning)
                throw std::runtime_error("radicale ended: " + process.readAll().toStdString());
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(100)) return;
            QThread::msleep(100);
        }
        throw std::runtime_error("radicale does not answer");
    }

    void makeAddressBook() {
        PasswordKeeper keeper(nullptr);
        HttpClient http(QStringLiteral("carddav"), addressBook(), QString::fromLatin1(user), keeper,
                        [](const CredentialKey&, bool) { return std::optional<QString>(QString::fromUtf8(password)); });
        const HttpReply reply = http.send(
            "MKCOL", addressBook(),
            "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:CR=\"urn:ietf:params:xml:ns:carddav\"><set><prop>"
            "<resourcetype><collection/><CR:addressbook/></resourcetype></prop></set></mkcol>",
            {{"Content-Type", "application/xml"}});
        if (reply.status != 201) throw std::runtime_error("MKCOL: " + reply.describe().toStdString());
    }

    QTemporaryDir dir;
    quint16 port = 0;
    QProcess process;
};

} // namespace tav::test
