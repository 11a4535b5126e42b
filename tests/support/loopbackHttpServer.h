#pragma once
// A small HTTP (or HTTPS) server on a loopback port for the tests of the
// update check: answers GET requests from a table of paths, records what was
// asked, and can answer slowly, without a length, or not at all. It runs on
// the test's thread; the client under test turns the event loop while it waits.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace tav::test {

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/octet-stream";
    bool withoutLength = false;   // no Content-Length: the body ends when the connection closes
    bool silent = false;          // the request is read and never answered
};

// A self-signed certificate for 127.0.0.1 and its key, made once per test program
// with the openssl tool.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};
const TestCertificate& loopbackCertificate();

class LoopbackHttpServer final : public QObject {
    Q_OBJECT
public:
    enum class Scheme { Http, Https };
    explicit LoopbackHttpServer(Scheme scheme = Scheme::Http);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" (or https), without a trailing "/".
    QString origin() const;

    void serve(const QString& path, HttpResponse response);
    void serve(const QString& path, const QByteArray& body) { serve(path, HttpResponse{.body = body}); }

    // The request targets (path and query) in the order they came.
    const QStringList& requests() const { return requests_; }
    const QList<QByteArray>& userAgents() const { return userAgents_; }

    // The page of a path nothing is served at: HTML that is not well-formed XML.
    static QByteArray notFoundPage();

private:
    void accept(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& head);

    std::unique_ptr<QTcpServer> server_;
    Scheme scheme_;
    QHash<QString, HttpResponse> responses_;
    QStringList requests_;
    QList<QByteArray> userAgents_;
};

} // namespace tav::test
