/*
 * Runs every hop on one shared thread that owns a QNetworkAccessManager. runHop() queues
 * startHop() onto that thread, where a HopState per reply collects the body and builds the
 * HttpReply. finish() then stores the reply in the HopControl, wakes any thread waiting on its
 * condition variable and queues onEnd to the receiver. Progress takes the same route through
 * reportProgress(), and only while a receiver and a callback are set. cancelHop() marks the
 * control cancelled and aborts the reply on the network thread. The thread is created by the first
 * hop and stopped by a Qt post routine when the application object goes.
 */
#include "networkThread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

namespace tav::net {
namespace {

// An error page that comes instead of a download is kept only this long.
constexpr qint64 maxErrorPageBytes = 1 << 20;

// Proxies as the desktop is set up (the proxy variables of the environment).
class SystemProxies final : public QNetworkProxyFactory {
public:
    // Each request asks Qt's systemProxyForQuery for its proxy.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override { return systemProxyForQuery(query); }
};

// The thread with the network access manager. It runs from the first
// transfer until the application object goes; the manager is made and
// destroyed on it.
class NetworkThread final : public QThread {
public:
    // The constructor blocks until run() has published manager and context, so networkThread()
    // never hands out a thread whose context is still null.
    NetworkThread() {
        setObjectName(QStringLiteral("tav-network"));
        start();
        std::unique_lock lock(mutex);
        started.wait(lock, [this] { return context != nullptr; });
    }

    QNetworkAccessManager* manager = nullptr;   // the thread's own
    QObject* context = nullptr;                  // work posted here runs on the thread

protected:
    void run() override {
        // The manager and the context object live on run()'s stack, so they are created on the
        // thread and destroyed there when exec() returns after quit(); the manager takes ownership
        // of the proxy factory.
        QNetworkAccessManager network;
        network.setProxyFactory(new SystemProxies);
        QObject here;
        {
            const std::lock_guard lock(mutex);
            manager = &network;
            context = &here;
        }
        started.notify_all();
        exec();
    }

private:
    std::mutex mutex;
    std::condition_variable started;
};

// Guards creating and stopping the single thread.
std::mutex threadMutex;
NetworkThread* running = nullptr;

// Runs as a Qt post routine when the application object is destroyed; quit() and then wait() let
// run() leave exec() and destroy the manager on its own thread before the thread object is
// deleted.
void stopNetworkThread() {
    const std::lock_guard lock(threadMutex);
    if (!running) return;
    running->quit();
    running->wait();
    delete running;
    running = nullptr;
}

NetworkThread& networkThread() {
    const std::lock_guard lock(threadMutex);
    if (!running) {
        running = new NetworkThread;
        // The post routine is registered only with the first thread.
        qAddPostRoutine(stopNetworkThread);
    }
    return *running;
}

bool isSuccess(int status) { return status >= 200 && status < 300; }

// One hop under way on the network thread: what has come so far.
struct HopState {
    Hop hop;
    std::shared_ptr<HopControl> control;
    QByteArray body;
    qint64 received = 0;
    // Taken from Content-Length; 0 while unknown.
    qint64 total = 0;
    // Tells the first chunk (BeginDownloadData) from later ones (DownloadingData).
    bool dataBegun = false;
    QString failure;

    QString address() const { return hop.url.toDisplayString(); }

    // Aborting makes the reply emit finished, where result() reports this text ahead of Qt's own
    // abort error.
    void fail(QNetworkReply& reply, const QString& why) {
        failure = address() + QStringLiteral(": ") + why;
        if (reply.isRunning()) reply.abort();
    }

    // Takes what has arrived: into the sink for a successful answer, into the
    // body otherwise; a body longer than allowed ends the hop.
    void receive(QNetworkReply& reply) {
        // Data after a failure is ignored; this is also called from finished, when the reply may
        // already be closed.
        if (!failure.isEmpty() || !reply.isOpen()) return;
        const QByteArray data = reply.readAll();
        if (data.isEmpty()) return;
        // The status is read for each chunk, so a sink receives only a 2xx body and an error page
        // goes into body instead.
        const bool toSink = hop.sink && isSuccess(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        // With a sink and a 404, the default 256 MiB maxBytes shrinks to the 1 MiB error-page cap;
        // without a sink the limit is maxBytes itself.
        const qint64 limit = hop.sink && !toSink ? qMin(hop.maxBytes, maxErrorPageBytes) : hop.maxBytes;
        // The check comes before storing: with a 1048576 limit, 1048000 received and a 1000-byte
        // chunk, the hop fails and the chunk is not kept.
        if (received + data.size() > limit)
            return fail(reply, QStringLiteral("ответ сервера длиннее %1 байт").arg(limit));
        if (toSink) {
            if (!hop.sink(data)) return fail(reply, QStringLiteral("полученное не записано"));
        } else {
            body += data;
        }
        received += data.size();
        const auto stage = dataBegun ? DownloadStatus::DownloadingData : DownloadStatus::BeginDownloadData;
        dataBegun = true;
        reportProgress(*control, received, total, stage, address());
    }

    // Precedence: cancellation, then this hop's own failure (size, sink, deadline), then Qt's
    // abort or timeout, then a transport error or a missing status. An HTTP error status alone
    // leaves failure empty, so callers read status.
    HttpReply result(QNetworkReply& reply) const {
        HttpReply answer;
        answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        answer.headers = reply.rawHeaderPairs();
        answer.body = body;
        answer.received = received;
        answer.url = hop.url;
        const QNetworkReply::NetworkError error = reply.error();
        // Errors below 200 are those of the connection and the proxy; the
        // others only name an HTTP status the answer carries anyway.
        const bool transportFailed = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
        if (control->cancelled) {
            answer.cancelled = true;
            answer.failure = address() + QStringLiteral(": загрузка прервана");
        } else if (!failure.isEmpty()) {
            answer.failure = failure;
        } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            answer.failure = address() + QStringLiteral(": сервер не отвечает дольше %1 с").arg(hop.timeoutMs / 1000.0);
        } else if (answer.status == 0 || transportFailed) {
            answer.failure = address() + QStringLiteral(": ") + reply.errorString();
        }
        return answer;
    }
};

void finish(HopControl& control, HttpReply result) {
    // result and done are set under the mutex the waiting send() holds, so it sees both together.
    const std::lock_guard lock(control.mutex);
    control.result = std::move(result);
    control.done = true;
    control.ended.notify_all();
    // onEnd is copied into the queued call, and is queued only while a receiver is set.
    if (control.receiver)
        QMetaObject::invokeMethod(control.receiver, [end = control.onEnd] { if (end) end(); }, Qt::QueuedConnection);
}

void startHop(QNetworkAccessManager& manager, Hop hop, std::shared_ptr<HopControl> control) {
    // A hop cancelled before it starts sends nothing and ends at once with a cancelled reply.
    if (control->cancelled) {
        HttpReply cancelled;
        cancelled.cancelled = true;
        cancelled.url = hop.url;
        cancelled.failure = hop.url.toDisplayString() + QStringLiteral(": загрузка прервана");
        return finish(*control, std::move(cancelled));
    }
    QNetworkRequest request(hop.url);
    // Redirects are left to the Exchange, which decides each hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(hop.timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName().toUtf8());
    // setRawHeader replaces an earlier value of the same name, so among repeated header names the
    // last wins.
    for (const auto& [name, value] : hop.headers) request.setRawHeader(name, value);
    reportProgress(*control, 0, 0, DownloadStatus::FindingResource, hop.url.host());

    QNetworkReply* reply = manager.sendCustomRequest(request, hop.method, hop.body);
    // Lets cancelHop abort this reply on the network thread.
    control->reply = reply;
    auto state = std::make_shared<HopState>(HopState{.hop = std::move(hop), .control = control});
    // The lambdas take c by reference; the HopControl stays alive through the shared
    // state->control they also capture.
    HopControl& c = *control;
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [&c, state] {
        reportProgress(c, 0, 0, DownloadStatus::Connecting, state->hop.url.host());
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&c, state] {
        reportProgress(c, 0, 0, DownloadStatus::SendingRequest, state->address());
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&c, state, reply] {
        // A missing or negative Content-Length gives 0.
        state->total = qMax<qint64>(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 0);
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (!type.isEmpty()) reportProgress(c, 0, state->total, DownloadStatus::MimeTypeAvailable, type);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, reply] { state->receive(*reply); });
    // Data not yet read is taken first, then the result is built; deleteLater is needed because
    // this runs inside the reply's own signal.
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply] {
        state->receive(*reply);
        HttpReply result = state->result(*reply);
        reply->deleteLater();
        finish(*state->control, std::move(result));
    });
    // The timer is parented to the reply, so it dies with it; it fails the hop after deadlineMs
    // whether or not data is flowing, for example after 300 s with ServiceDeadlineMs.
    if (state->hop.deadlineMs > 0)
        QTimer::singleShot(state->hop.deadlineMs, reply, [state, reply] {
            state->fail(*reply, QStringLiteral("ответ не получен за %1 с").arg(state->hop.deadlineMs / 1000.0));
        });
}

} // namespace

void runHop(Hop hop, const std::shared_ptr<HopControl>& control) {
    NetworkThread& thread = networkThread();
    // runHop only queues work, so a caller blocking on the network thread would wait for a hop
    // that thread can never start.
    Q_ASSERT_X(QThread::currentThread() != &thread, "runHop", "a transfer waits on the network thread itself");
    QMetaObject::invokeMethod(
        thread.context,
        [manager = thread.manager, hop = std::move(hop), control]() mutable { startHop(*manager, std::move(hop), control); },
        Qt::QueuedConnection);
}

void cancelHop(const std::shared_ptr<HopControl>& control) {
    // A hop not yet started sees cancelled in startHop; a running reply is aborted on the network
    // thread, where it lives.
    control->cancelled = true;
    QMetaObject::invokeMethod(networkThread().context, [control] {
        if (control->reply && control->reply->isRunning()) control->reply->abort();
    }, Qt::QueuedConnection);
}

void reportProgress(HopControl& control, qint64 received, qint64 total, DownloadStatus stage, const QString& text) {
    // The callback is copied into the queued call under the lock, and nothing is queued once the
    // receiver has been cleared.
    const std::lock_guard lock(control.mutex);
    if (!control.receiver || !control.onProgress) return;
    QMetaObject::invokeMethod(control.receiver, [report = control.onProgress, received, total, stage, text] {
        report(received, total, stage, text);
    }, Qt::QueuedConnection);
}

} // namespace tav::net
