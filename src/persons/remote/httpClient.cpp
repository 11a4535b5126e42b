/*
 * Sends one HTTP request at a time and blocks in a local event loop until its reply finishes,
 * answering the server's login challenge from the password keeper along the way. send issues the
 * request, hooks the manager's authentication signal for that reply only, and has authenticate
 * record in an Exchange what happened during the login. After the reply, send turns those flags
 * and the status into an HttpReply or an exception. The keeper is told of a refusal before each
 * repeated question and after a final 401, and told of acceptance when an answer came after a
 * password was given.
 */
#include "httpClient.h"

#include "error.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tav {

namespace {

// Once three passwords have been asked for in one request, authenticate fills nothing in, and the
// request ends with whatever the server answers.
constexpr int MaxPasswordTries = 3;

} // namespace

QString HttpReply::describe() const {
    // Status 0 means no HTTP answer arrived, so the transport's text is used instead; status 404
    // with reason "Not Found" gives "404 Not Found", and with an empty reason just "404".
    if (status == 0) return networkError;
    return reason.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(QString::fromUtf8(reason));
}

// A QHostAddress built from a name that is not a literal address is null, so any host name other
// than localhost counts as not loopback.
bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Belongs to a single send call: authenticate fills it through the login callback, and send reads
// it once the reply has finished.
struct HttpClient::Exchange {
    int asked = 0;
    bool gavePassword = false;
    bool cancelled = false;
    bool insecure = false;
    bool noUser = false;
};

HttpClient::HttpClient(QString service, const QUrl& base, QString user, PasswordKeeper& keeper, AskPassword ask)
    : key{std::move(service),
          base.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(),
          std::move(user)},
      keeper(keeper), ask(std::move(ask)), network(std::make_unique<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

// Fills in the login the server asked for. Nothing is filled in (and the
// request ends refused) when the password would cross the network in the
// clear, when no user is set, or when the user cancels.
void HttpClient::authenticate(Exchange& exchange, const QUrl& url, QAuthenticator& authenticator) {
    if (url.scheme() != u"https" && !isLoopback(url)) {
        exchange.insecure = true;
        return;
    }
    if (key.user.isEmpty()) {
        exchange.noUser = true;
        return;
    }
    if (exchange.asked == MaxPasswordTries) return;
    const bool again = exchange.asked++ > 0;
    // Every prompt after the first means the previous password was refused, so the keeper hears of
    // that before it is asked again with again set.
    if (again) keeper.refused(key);
    const std::optional<QString> password = keeper.password(key, ask, again);
    if (!password) {
        exchange.cancelled = true;
        return;
    }
    authenticator.setUser(key.user);
    authenticator.setPassword(*password);
    exchange.gavePassword = true;
}

HttpReply HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body, const HttpHeaders& headers) {
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);

    Exchange exchange;
    QNetworkReply* reply = network->sendCustomRequest(request, method, body);
    // The manager is shared by all sends, so the callback acts only for this reply. It captures
    // locals by reference, which is why it is disconnected before send returns.
    const auto login = QObject::connect(network.get(), &QNetworkAccessManager::authenticationRequired,
                                        [&](QNetworkReply* asking, QAuthenticator* authenticator) {
                                            if (asking == reply) authenticate(exchange, url, *authenticator);
                                        });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply may already be finished, and waiting for a finished signal that has already been
    // sent would not return.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(login);

    HttpReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader("ETag");
    if (answer.status == 0) answer.networkError = reply->errorString();
    // deleteLater, not delete: the reply is freed once control is back in an event loop, after
    // everything needed has been read from it.
    reply->deleteLater();

    const QString where = url.adjusted(QUrl::RemoveUserInfo).toString();
    if (exchange.insecure)
        throw Error(QStringLiteral("Сервер %1 просит пароль, а соединение не защищено: пароль передается только "
                                   "по адресу https:// или на этот компьютер")
                        .arg(where));
    if (exchange.cancelled) throw SilentAbort();
    // A 401 after no login was possible because no user is set gets its own message; otherwise a
    // password that was given is reported to the keeper as refused.
    if (answer.status == 401) {
        if (exchange.noUser)
            throw Error(QStringLiteral("Сервер %1 требует входа, а пользователь в настройках не указан").arg(where));
        if (exchange.gavePassword) keeper.refused(key);
        throw Error(QStringLiteral("Сервер %1 не принял пароль пользователя «%2»").arg(where, key.user));
    }
    // Status 0 means no answer came, which says nothing about the password, so the keeper is not
    // told it was accepted.
    if (exchange.gavePassword && answer.status != 0) keeper.accepted(key);
    return answer;
}

} // namespace tav
