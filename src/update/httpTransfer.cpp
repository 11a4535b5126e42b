/*
 * Runs one HTTP GET at a time with Qt Network and waits for it in a local event loop. run starts
 * the request, reports each stage through the progress callback and hands every arriving chunk to
 * receive. receive applies maxBytes and successOnly and writes to the output device. cancel,
 * called from an event handler during that loop, aborts the reply that running_ points at. httpGet
 * and HttpGetText run a transfer into a memory buffer.
 */
#include "httpTransfer.h"

#include "versionFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tav {
namespace {

// The version file is a few lines; anything far longer is not one.
constexpr qint64 maxVersionFileBytes = 1 << 20;

// Proxies as the desktop is set up (the proxy variables of the environment).
class SystemProxies final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        // systemProxyForQuery reads the system's proxy set-up; the manager takes ownership of the
        // factory given to setProxyFactory.
        return systemProxyForQuery(query);
    }
};

QNetworkRequest request(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    // setTransferTimeout ends a transfer only when no data moves for this long, not after this
    // long in all.
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName().toUtf8());
    return request;
}

bool successStatus(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Before any headers arrive, the status attribute is empty and reads as 0, so this is false
    // until a 2xx status is known.
    return status >= 200 && status < 300;
}

} // namespace

bool HttpTransfer::run(const QUrl& url, QIODevice& out, const Progress& progress) {
    // Every run starts from a clean state, so one HttpTransfer can run again after a failure or a
    // cancel.
    cancelled_ = false;
    written_ = 0;
    failure_.clear();
    const auto report = [&](qint64 received, qint64 total, DownloadStatus status, const QString& text) {
        if (progress) progress(received, total, status, text);
    };

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxies);
    const QString address = url.toDisplayString();
    report(0, 0, DownloadStatus::FindingResource, url.host());
    // The reply is owned here and deleted when run returns. running_ is set so that cancel can
    // reach the reply while the loop runs.
    std::unique_ptr<QNetworkReply> reply(manager.get(request(url, options_.timeoutMs)));
    running_ = reply.get();

    qint64 total = 0;
    bool dataBegun = false;
    connect(reply.get(), &QNetworkReply::socketStartedConnecting, this,
            [&] { report(0, 0, DownloadStatus::Connecting, url.host()); });
    connect(reply.get(), &QNetworkReply::requestSent, this,
            [&] { report(0, 0, DownloadStatus::SendingRequest, address); });
    connect(reply.get(), &QNetworkReply::redirected, this,
            [&](const QUrl& target) { report(0, 0, DownloadStatus::Redirecting, target.toDisplayString()); });
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        // A missing or negative Content-Length gives 0, which the progress reports as not yet
        // known.
        total = qMax<qint64>(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 0);
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (!type.isEmpty()) report(0, total, DownloadStatus::MimeTypeAvailable, type);
    });
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
        if (!receive(*reply, out)) return;
        // The first chunk that was written is reported as the beginning of the data, and every
        // later one as downloading.
        const auto status = dataBegun ? DownloadStatus::DownloadingData : DownloadStatus::BeginDownloadData;
        dataBegun = true;
        report(written_, total, status, address);
    });

    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished emits no later finished signal to quit the loop, so the
    // wait is skipped.
    if (!reply->isFinished()) loop.exec();
    running_ = nullptr;
    // Reads what arrived after the last readyRead, so the tail of the body is written too.
    receive(*reply, out);

    // Aborting at maxBytes leaves the reply with an error. The body still counts as complete when
    // the limit was reached and no write failed.
    const bool bodyComplete = reply->error() == QNetworkReply::NoError
        || (options_.maxBytes >= 0 && written_ >= options_.maxBytes && failure_.isEmpty());
    // A cancel overrides any message. A transfer error or a non-2xx status under successOnly is
    // reported only when receive has set no failure already.
    if (cancelled_) {
        failure_ = QStringLiteral("%1: загрузка прервана").arg(address);
    } else if (!bodyComplete && failure_.isEmpty()) {
        failure_ = QStringLiteral("%1: %2").arg(address, reply->errorString());
    } else if (options_.successOnly && !successStatus(*reply) && failure_.isEmpty()) {
        failure_ = QStringLiteral("%1: ответ сервера %2")
                       .arg(address, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString());
    }
    if (!failure_.isEmpty()) return false;
    report(written_, total, DownloadStatus::EndDownloadData, address);
    return true;
}

bool HttpTransfer::receive(QNetworkReply& reply, QIODevice& out) {
    // After an abort the reply is closed, so later readyRead signals and the final read write
    // nothing.
    if (!reply.isOpen()) return false;   // aborted: nothing more to read
    if (options_.successOnly && !successStatus(reply)) {
        reply.readAll();   // an error page is no installer: nothing of it is written
        return false;
    }
    QByteArray data = reply.readAll();
    // With maxBytes 100, 90 bytes written and 30 arriving, the data is cut to 10 and the reply
    // aborted. The >= also aborts when a chunk ends exactly on the limit.
    if (options_.maxBytes >= 0 && written_ + data.size() >= options_.maxBytes) {
        data.truncate(options_.maxBytes - written_);
        if (reply.isRunning()) reply.abort();
    }
    // An empty read is not a failure; it returns false so that no progress is reported.
    if (data.isEmpty()) return false;
    if (out.write(data) != data.size()) {
        failure_ = QStringLiteral("%1: %2").arg(reply.url().toDisplayString(), out.errorString());
        if (reply.isRunning()) reply.abort();
        return false;
    }
    written_ += data.size();
    return true;
}

void HttpTransfer::cancel() {
    // Outside run there is no reply to abort, and cancelled_ keeps its value.
    if (!running_) return;
    cancelled_ = true;
    running_->abort();
}

QByteArray httpGet(const QUrl& url, int timeoutMs, qint64 maxBytes, QString* failure) {
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    // With successOnly off, the body of an error page is written too.
    HttpTransfer transfer({.timeoutMs = timeoutMs, .maxBytes = maxBytes, .successOnly = false});
    transfer.run(url, body);
    if (failure) *failure = transfer.failure();
    // After a failure, the buffer still holds whatever was written before it.
    return body.data();
}

QString HttpGetText(const QUrl& url, int timeoutMs, QString* failure) {
    // The body is capped at maxVersionFileBytes before decoding.
    return fromWindows1251(httpGet(url, timeoutMs, maxVersionFileBytes, failure));
}

} // namespace tav
