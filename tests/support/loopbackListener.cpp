/*
 * Runs the loopback listener. A worker object moved to a thread of its own owns the TCP or TLS
 * server and its sockets, cuts whole requests out of each socket's bytes and writes the handler's
 * answer back. The constructor and shutdown reach the worker through blocking queued calls, so the
 * port is known when the constructor returns and the sockets are deleted before the worker is.
 * HTTPS uses one self-signed certificate, made with the openssl tool when it is first needed.
 */
#include "loopbackListener.h"

#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace tav::test {
namespace {

// Reason phrases for the statuses the tests use; any other status gets the generic phrase
// "Status".
QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 207: return "Multi-Status";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 412: return "Precondition Failed";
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
    // A tool that cannot start, takes longer than 30 seconds or exits nonzero throws with its
    // error output.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make the test certificate: "
                                 + openssl.readAllStandardError().toStdString());
    QFile certFile(dir.filePath("cert.pem"));
    QFile keyFile(dir.filePath("key.pem"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test certificate was not written");
    return {QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem)};
}

// Only the status line and headers, ending in the blank line; the body is written apart, in
// pieces.
QByteArray responseBytes(const HttpResponse& response) {
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers) reply += name + ": " + value + "\r\n";
    // Without this header the client can find the body's end only when the connection closes.
    if (!response.withoutLength) reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    return reply + "Connection: close\r\n\r\n";
}

} // namespace

const TestCertificate& loopbackCertificate() {
    // Made on first use and shared by every HTTPS listener of the program; if making it throws,
    // the next call tries again.
    static const TestCertificate made = makeCertificate();
    return made;
}

class LoopbackListener::Worker final : public QObject {
public:
    explicit Worker(Handler handler) : handler(std::move(handler)) {}

    quint16 listen(Scheme scheme, const QHostAddress& address) {
        if (scheme == Scheme::Https) {
            auto tls = std::make_unique<QSslServer>();
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(loopbackCertificate().certificate);
            configuration.setPrivateKey(loopbackCertificate().key);
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            tls->setSslConfiguration(configuration);
            server = std::move(tls);
        } else {
            server = std::make_unique<QTcpServer>();
        }
        // Port 0 lets the system pick a free port; a returned 0 means listening failed, which the
        // constructor turns into an exception.
        if (!server->listen(address, 0)) return 0;
        // Each signal drains every connection waiting in the server's queue.
        connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server->nextPendingConnection()) accept(socket);
        });
        return server->serverPort();
    }

    void stop() {
        // The server goes first so that no new socket arrives while the accepted ones, direct
        // children of the worker, are deleted.
        server.reset();
        qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
    }

private:
    void accept(QTcpSocket* socket) {
        // As a child of the worker the socket is found and deleted by stop; the buffer is shared
        // with the slot so that it lasts as long as the connection.
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            // Several requests can come in one read and one request over several reads, so bytes
            // gather in the buffer and every complete request is taken in order.
            buffer->append(socket->readAll());
            while (const std::optional<RecordedRequest> request = take(*buffer)) answer(socket, *request);
        });
    }

    // A whole request off the front of the buffer, when one is there.
    static std::optional<RecordedRequest> take(QByteArray& buffer) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return std::nullopt;
        // Lines are split on LF only and the trimmed calls drop each CR; the first line is the
        // request line, so headers start at the second.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        RecordedRequest request;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A header line needs a name before its colon; names are lower-cased, and a repeated
            // header keeps its last value.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without Content-Length the body is empty. For example, with the blank line found at 30
        // and a length of 5, the buffer needs 30 + 4 + 5 = 39 bytes.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // An incomplete request stays in the buffer and is parsed again after the next read.
        if (buffer.size() < headEnd + 4 + length) return std::nullopt;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = QString::fromLatin1(requestLine.value(1));
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        return request;
    }

    void answer(QTcpSocket* socket, const RecordedRequest& request) {
        const HttpResponse response = handler(request);
        // A silent response leaves the connection open and unanswered until the client gives up or
        // stop deletes the socket.
        if (response.silent) return;
        socket->write(responseBytes(response));
        // The body goes in pieces, so that the client sees it arrive.
        constexpr qsizetype piece = 16 * 1024;
        for (qsizetype at = 0; at < response.body.size(); at += piece) socket->write(response.body.mid(at, piece));
        // Closing after the last piece ends a body sent without a length; data already written is
        // sent before the socket closes.
        socket->disconnectFromHost();
    }

    Handler handler;
    std::unique_ptr<QTcpServer> server;
};

LoopbackListener::LoopbackListener(Handler handler, Scheme scheme, const QHostAddress& address)
    : thread_(std::make_unique<QThread>()), worker_(new Worker(std::move(handler))), scheme_(scheme), address_(address) {
    // The worker has no parent so that it can move to the thread; shutdown deletes it after the
    // thread has ended.
    worker_->moveToThread(thread_.get());
    thread_->start();
    // The blocking queued call runs listen on the worker's thread and waits, so port_ is set
    // before it is checked and the server is made on that thread.
    QMetaObject::invokeMethod(worker_, [this] { port_ = worker_->listen(scheme_, address_); },
                              Qt::BlockingQueuedConnection);
    if (port_ == 0) {
        // A throwing constructor gets no destructor call, so the thread is stopped here before the
        // exception.
        shutdown();
        throw std::runtime_error("no loopback port for the test server at " + address.toString().toStdString());
    }
}

LoopbackListener::~LoopbackListener() { shutdown(); }

void LoopbackListener::shutdown() {
    // worker_ is null after a first shutdown, so a second one does nothing.
    if (!worker_) return;
    // stop runs on the worker's thread, where the server and sockets live; the worker is deleted
    // only once that thread has finished.
    QMetaObject::invokeMethod(worker_, [this] { worker_->stop(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete worker_;
    worker_ = nullptr;
}

QString LoopbackListener::origin() const {
    return QStringLiteral("%1://%2:%3")
        .arg(scheme_ == Scheme::Https ? "https" : "http", address_.toString())
        .arg(port_);
}

} // namespace tav::test
