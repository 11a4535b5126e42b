#pragma once
// A small HTTP (or HTTPS) server on a loopback address for the tests of the
// program's HTTP client and the update check: answers requests from a table
// of paths, records what was asked, and can answer slowly, without a length,
// not at all, with a redirect, or only to a login.
#include "loopbackListener.h"

#include <QHash>
#include <QStringList>

#include <mutex>
#include <optional>

namespace tav::test {

class LoopbackHttpServer final {
public:
    using Scheme = LoopbackListener::Scheme;
    explicit LoopbackHttpServer(Scheme scheme = Scheme::Http, const QHostAddress& address = QHostAddress::LocalHost);

    quint16 port() const { return listener_.port(); }
    // "http://127.0.0.1:<port>" (or https), without a trailing "/".
    QString origin() const { return listener_.origin(); }

    void serve(const QString& path, HttpResponse response);
    void serve(const QString& path, const QByteArray& body) { serve(path, HttpResponse{.body = body}); }
    // From now on a request without the Basic login of this user and
    // password gets 401 with a Basic challenge.
    void requireLogin(const QString& user, const QString& password);

    // The request targets (path and query) in the order they came.
    QStringList requests() const;
    QList<QByteArray> userAgents() const;
    // The requests in full, in the order they came.
    QList<RecordedRequest> recorded() const;

    // The page of a path nothing is served at: HTML that is not well-formed XML.
    static QByteArray notFoundPage();

private:
    HttpResponse respond(const RecordedRequest& request);

    mutable std::mutex mutex_;
    QHash<QString, HttpResponse> responses_;
    QList<RecordedRequest> recorded_;
    std::optional<QByteArray> login_;   // the Authorization value expected
    LoopbackListener listener_;          // last: it stops before the table goes
};

} // namespace tav::test
