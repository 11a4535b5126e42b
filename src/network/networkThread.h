#pragma once
// The thread every transfer runs on, with the program's one network access
// manager. A hop is one request and its answer, redirects not followed: the
// caller decides what comes next (httpExchange.h).
#include "httpClient.h"

#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QNetworkReply;

namespace tav::net {

struct Hop {
    QByteArray method;
    QUrl url;
    QByteArray body;
    HttpHeaders headers;
    int timeoutMs = defaultHttpTimeoutMs;
    int deadlineMs = 0;
    qint64 maxBytes = defaultMaxReplyBytes;
    std::function<bool(const QByteArray& data)> sink;
};

// What one hop and its caller share. The caller waits for `done` (send) or is
// called back on its own thread (a transfer); the network thread fills `result`.
struct HopControl {
    std::atomic<bool> cancelled{false};

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    HttpReply result;
    // For a transfer: the object on the caller's thread that hears of the
    // progress and of the end; cleared when it goes.
    QObject* receiver = nullptr;
    std::function<void()> onEnd;   // run on the receiver's thread
    HttpProgress onProgress;       // run on the receiver's thread

    QPointer<QNetworkReply> reply;   // the network thread's only
};

// Starts the hop on the network thread.
void runHop(Hop hop, const std::shared_ptr<HopControl>& control);
// Ends a running hop; its result is a cancelled one.
void cancelHop(const std::shared_ptr<HopControl>& control);
// Tells the receiver of a hop, on its thread, of progress made.
void reportProgress(HopControl& control, qint64 received, qint64 total, DownloadStatus stage, const QString& text);

} // namespace tav::net
