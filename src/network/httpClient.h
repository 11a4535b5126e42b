#pragma once
// The program's one HTTP client: the update check and download, the address
// book server and the accounting service all go through it, so that time-outs,
// TLS checks, redirects, proxies, the longest answer taken and the passwords
// are decided here alone.
//
// The transfers run on one network thread of the program. send() waits for
// the finished reply on the caller's thread without turning its event loop;
// start() returns at once and hands over the progress and the finished reply
// through the caller's event loop, as a dialog needs.
//
// A password goes only to the origin (scheme, host and port) it was given
// for, only over https or to this computer, and only when that server asks
// for it; redirects are followed here, hop by hop, under the same rule.
#include "passwordKeeper.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tav {

namespace net {
struct Login;
}

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// How long a transfer may receive nothing before it is given up.
inline constexpr int defaultHttpTimeoutMs = 20000;
// The longest answer kept in memory unless a request says otherwise.
inline constexpr qint64 defaultMaxReplyBytes = qint64(256) << 20;

// The stages a transfer reports, numbered as the status texts of the update
// dialog number them.
enum class DownloadStatus : int {
    FindingResource = 1,
    Connecting = 2,
    Redirecting = 3,
    BeginDownloadData = 4,
    DownloadingData = 5,
    EndDownloadData = 6,
    SendingRequest = 11,
    MimeTypeAvailable = 13,
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    HttpHeaders headers;
    int timeoutMs = defaultHttpTimeoutMs;   // the longest silence
    int deadlineMs = 0;                     // the longest a whole answer may take; 0: no limit
    qint64 maxBytes = defaultMaxReplyBytes; // a longer body fails the request
    // Where a successful (2xx) body goes as it arrives instead of into the
    // reply; false stops the transfer. Called on the network thread.
    std::function<bool(const QByteArray& data)> sink;
};

struct HttpReply {
    int status = 0;            // 0 when no answer came
    QByteArray reason;         // "Not Found"
    QByteArray body;
    qint64 received = 0;       // bytes of the body that came, kept or handed to the sink
    HttpHeaders headers;       // as the server sent them
    QUrl url;                  // where the answer came from, after redirects
    QString failure;           // why the answer is missing or incomplete; empty when it is whole
    bool cancelled = false;

    // A whole answer with a 2xx status.
    bool ok() const { return failure.isEmpty() && status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const;
    QByteArray etag() const { return header("ETag"); }
    // "404 Not Found", or why no answer came.
    QString describe() const;
};

// The progress of a transfer: bytes so far, total bytes (0 while unknown),
// the stage and a text that goes with it (the address, the content type).
using HttpProgress = std::function<void(qint64 received, qint64 total, DownloadStatus stage, const QString& text)>;

class HttpTransfer;

class HttpClient final {
public:
    // A client that logs in nowhere.
    HttpClient();
    // A client that logs in to the origin of `base` as `user` when that server
    // asks: `service` and `base` name the password in the keeper ("carddav",
    // "odata" and the service's address).
    HttpClient(QString service, const QUrl& base, QString user, PasswordKeeper& keeper, AskPassword ask);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends a request and waits for its finished reply. A transport failure
    // is in the reply. Throws tav::Error when the server refuses the password,
    // when it would travel in the clear or to another origin, and SilentAbort
    // when the user cancels the password question.
    HttpReply send(HttpRequest request);
    HttpReply send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                   const HttpHeaders& headers = {});

    // Starts a request; its progress and finished reply come through the
    // event loop of the calling thread. The transfer belongs to `parent`.
    HttpTransfer* start(HttpRequest request, QObject* parent = nullptr);

    static constexpr int ServiceDeadlineMs = 5 * 60 * 1000;

private:
    std::shared_ptr<net::Login> login;   // shared with the transfers started
};

// One request under way, started by HttpClient::start.
class HttpTransfer final : public QObject {
    Q_OBJECT
public:
    ~HttpTransfer() override;
    // Ends the transfer; finished() follows with a cancelled reply.
    void cancel();
    bool isFinished() const { return finished_; }

signals:
    void progress(qint64 received, qint64 total, int stage, const QString& text);
    void finished(const tav::HttpReply& reply);

private:
    friend class HttpClient;
    class Run;
    HttpTransfer(std::unique_ptr<Run> run, QObject* parent);
    void begin();
    void hopEnded();

    std::unique_ptr<Run> run_;
    bool finished_ = false;
};

// True for an address on this computer (127.0.0.0/8, ::1, "localhost").
bool isLoopback(const QUrl& url);
// Scheme, host and port alike (the scheme's port when none is written).
bool sameOrigin(const QUrl& a, const QUrl& b);
// The Basic credentials of RFC 7617, in UTF-8.
QByteArray basicAuthorization(const QString& user, const QString& password);

} // namespace tav
