/*
 * Implements the loopback HTTP server. The listener's thread calls respond for each request while
 * the test thread fills the response table and reads the records, so every member access takes the
 * same mutex.
 */
#include "loopbackHttpServer.h"

namespace tav::test {

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme, const QHostAddress& address)
    : listener_([this](const RecordedRequest& request) { return respond(request); }, scheme, address) {}

void LoopbackHttpServer::serve(const QString& path, HttpResponse response) {
    const std::lock_guard lock(mutex_);
    responses_.insert(path, std::move(response));
}

void LoopbackHttpServer::requireLogin(const QString& user, const QString& password) {
    const std::lock_guard lock(mutex_);
    // The expected value is the Basic scheme followed by user:password in UTF-8 and Base64,
    // compared byte for byte with the request's header.
    login_ = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

QStringList LoopbackHttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    QStringList targets;
    for (const RecordedRequest& request : recorded_) targets.append(request.target);
    return targets;
}

QList<QByteArray> LoopbackHttpServer::userAgents() const {
    const std::lock_guard lock(mutex_);
    QList<QByteArray> agents;
    for (const RecordedRequest& request : recorded_)
        if (request.headers.contains("user-agent")) agents.append(request.headers.value("user-agent"));
    return agents;
}

QList<RecordedRequest> LoopbackHttpServer::recorded() const {
    const std::lock_guard lock(mutex_);
    return recorded_;
}

QByteArray LoopbackHttpServer::notFoundPage() {
    return "<html>\r\n<head><title>404 Not Found</title></head>\r\n<body>\r\n<center><h1>404 Not Found</h1></center>\r\n"
           "<hr><center>loopback</center>\r\n</body>\r\n</html>\r\n";
}

HttpResponse LoopbackHttpServer::respond(const RecordedRequest& request) {
    const std::lock_guard lock(mutex_);
    recorded_.append(request);
    // Each request is recorded before the login check, so refused ones also show in requests().
    if (login_ && request.headers.value("authorization") != *login_)
        return {.status = 401, .body = "login", .contentType = "text/plain",
                .headers = {{"WWW-Authenticate", "Basic realm=\"loopback\", charset=\"UTF-8\""}}};
    // The query is cut off before the look-up, so "/a?x=1" gets what was served at "/a"; an
    // unserved path gets 404 with the HTML page.
    return responses_.value(request.target.section(u'?', 0, 0),
                            HttpResponse{.status = 404, .body = notFoundPage(), .contentType = "text/html"});
}

} // namespace tav::test
