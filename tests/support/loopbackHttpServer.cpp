#include "loopbackHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <stdexcept>

namespace tav::test {
namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

TestCertificate makeCertificate() {
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                   dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make the test certificate: "
                                 + openssl.readAllStandardError().toStdString());
    QFile certFile(dir.filePath("cert.pem"));
    QFile keyFile(dir.filePath("key.pem"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test certificate was not written");
    return {QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem)};
}

} // namespace

const TestCertificate& loopbackCertificate() {
    static const TestCertificate made = makeCertificate();
    return made;
}

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme) : scheme_(scheme) {
    if (scheme == Scheme::Https) {
        auto tls = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(loopbackCertificate().certificate);
        configuration.setPrivateKey(loopbackCertificate().key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(configuration);
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    if (!server_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no loopback port for the test server");
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) accept(socket);
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const {
    return server_->serverPort();
}

QString LoopbackHttpServer::origin() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_ == Scheme::Https ? "https" : "http").arg(port());
}

void LoopbackHttpServer::serve(const QString& path, HttpResponse response) {
    responses_.insert(path, std::move(response));
}

QByteArray LoopbackHttpServer::notFoundPage() {
    return "<html>\r\n<head><title>404 Not Found</title></head>\r\n<body>\r\n<center><h1>404 Not Found</h1></center>\r\n"
           "<hr><center>loopback</center>\r\n</body>\r\n</html>\r\n";
}

void LoopbackHttpServer::accept(QTcpSocket* socket) {
    socket->setParent(this);
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
        head->append(socket->readAll());
        if (!head->contains("\r\n\r\n")) return;
        answer(socket, *head);
        head->clear();
    });
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromLatin1(requestLine.value(1));
    requests_.append(target);
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:")) userAgents_.append(line.mid(11).trimmed());

    const QString path = target.section(u'?', 0, 0);
    const HttpResponse response = responses_.value(
        path, HttpResponse{.status = 404, .body = notFoundPage(), .contentType = "text/html"});
    if (response.silent) return;

    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    if (!response.withoutLength) reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    socket->write(reply);
    // The body goes in pieces, so that the client sees it arrive.
    constexpr qsizetype piece = 16 * 1024;
    for (qsizetype at = 0; at < response.body.size(); at += piece) socket->write(response.body.mid(at, piece));
    socket->disconnectFromHost();
}

} // namespace tav::test
