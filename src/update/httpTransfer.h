#pragma once
// HTTP and HTTPS transfers of the update check and download, made through Qt
// Network on the calling thread: a call returns when its transfer has ended and
// processes pending events meanwhile, so that the windows stay painted. A
// server that stops sending for longer than the time-out ends the transfer.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkReply;

namespace tav {

// How long a transfer may receive nothing before it is given up.
inline constexpr int defaultHttpTimeoutMs = 20000;

// The stages of a download as the progress reports number them; the numbers
// are those of the status texts (see downloadStatusText).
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

class HttpTransfer final : public QObject {
    Q_OBJECT
public:
    // Bytes so far, total bytes (0 while the server has not told), the stage
    // and a text that goes with it (the address, the content type, the file).
    using Progress = std::function<void(qint64 received, qint64 total, DownloadStatus status, const QString& text)>;

    struct Options {
        int timeoutMs = defaultHttpTimeoutMs;
        qint64 maxBytes = -1;          // more is not read; -1: no limit
        bool successOnly = true;       // a status other than 2xx fails, and its body is not written
    };

    explicit HttpTransfer(Options options, QObject* parent = nullptr) : QObject(parent), options_(options) {}

    // Sends a GET and writes the response's body into `out` as it arrives.
    // True when the whole body (or maxBytes of it) arrived and was written.
    bool run(const QUrl& url, QIODevice& out, const Progress& progress = {});

    // Ends a running transfer from an event handler; run() then returns false.
    void cancel();
    bool cancelled() const { return cancelled_; }

    // Why the last run failed, for the protocol: the address and what came back.
    const QString& failure() const { return failure_; }

private:
    // Writes what has arrived; false when nothing was written.
    bool receive(QNetworkReply& reply, QIODevice& out);

    Options options_;
    QNetworkReply* running_ = nullptr;
    bool cancelled_ = false;
    qint64 written_ = 0;
    QString failure_;
};

// The body of the response to a GET whatever its status (a server's error page
// is a body too), at most maxBytes of it; empty when nothing came back: no
// connection, no answer in time, a certificate that is not trusted. What went
// wrong, if anything, goes to `failure`.
QByteArray httpGet(const QUrl& url, int timeoutMs, qint64 maxBytes, QString* failure = nullptr);

// The same as Windows-1251 text.
QString HttpGetText(const QUrl& url, int timeoutMs = defaultHttpTimeoutMs, QString* failure = nullptr);

} // namespace tav
