#pragma once
// An HTTP (or HTTPS) listener on a loopback address for the tests of the
// program's HTTP client: it reads whole requests and answers each with what
// its handler returns. It runs on a thread of its own, so that a client that
// waits for its answer without turning the test's event loop gets one.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>

#include <functional>
#include <memory>

class QThread;

namespace tav::test {

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/octet-stream";
    bool withoutLength = false;   // no Content-Length: the body ends when the connection closes
    bool silent = false;          // the request is read and never answered
    QList<QPair<QByteArray, QByteArray>> headers;   // further header lines (Location, WWW-Authenticate, ETag)
};

struct RecordedRequest {
    QByteArray method;
    QString target;                          // path and query as sent
    QMap<QByteArray, QByteArray> headers;    // names in lower case
    QByteArray body;
};

// A self-signed certificate for 127.0.0.1 and its key, made once per test program
// with the openssl tool.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};
const TestCertificate& loopbackCertificate();

class LoopbackListener final {
public:
    // Runs on the listener's thread, one request at a time.
    using Handler = std::function<HttpResponse(const RecordedRequest& request)>;
    enum class Scheme { Http, Https };

    explicit LoopbackListener(Handler handler, Scheme scheme = Scheme::Http,
                              const QHostAddress& address = QHostAddress::LocalHost);
    ~LoopbackListener();

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https, or the address given), without a trailing "/".
    QString origin() const;

private:
    class Worker;
    void shutdown();
    std::unique_ptr<QThread> thread_;
    Worker* worker_ = nullptr;   // lives on thread_
    Scheme scheme_;
    QHostAddress address_;
    quint16 port_ = 0;
};

} // namespace tav::test
