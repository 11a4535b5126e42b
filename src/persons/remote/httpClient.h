#pragma once
// Synchronous HTTP for the outside services, as the commands that use them
// run on the user-interface thread: a request waits for its answer while the
// windows keep painting (user input waits). The password goes only where the
// server asks for it, only over https or to this computer.
#include "passwordKeeper.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <memory>

class QAuthenticator;
class QNetworkAccessManager;

namespace tav {

struct HttpReply {
    int status = 0;            // 0 when no answer came
    QByteArray reason;         // "Not Found"
    QByteArray body;
    QByteArray etag;
    QString networkError;      // the transport's text when no answer came

    bool ok() const { return status >= 200 && status < 300; }
    // "404 Not Found", or the transport's text.
    QString describe() const;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

class HttpClient final {
public:
    // `service` and `base` name the password's owner in the keeper
    // ("carddav", "odata" and the service's address); `user` is the login the
    // server is given.
    HttpClient(QString service, const QUrl& base, QString user, PasswordKeeper& keeper, AskPassword ask);
    ~HttpClient();

    // Sends a request and waits for its answer. Throws tav::Error when the
    // server refuses the password or when it would travel in the clear, and
    // SilentAbort when the user cancels the password question.
    HttpReply send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                   const HttpHeaders& headers = {});

    static constexpr int TimeoutMs = 30000;

private:
    struct Exchange;
    void authenticate(Exchange& exchange, const QUrl& url, QAuthenticator& authenticator);

    CredentialKey key;
    PasswordKeeper& keeper;
    AskPassword ask;
    std::unique_ptr<QNetworkAccessManager> network;
};

// True for an address on this computer (127.0.0.0/8, ::1, "localhost").
bool isLoopback(const QUrl& url);

} // namespace tav
