/*
 * Decides, hop by hop, what an HTTP request does next. nextHop() builds the request for the
 * current URL, adding the password where allowed. take() reads that hop's answer and either
 * returns it, follows a redirect through follow(), or gets a password through logIn(). Those two
 * change url_, request_, tries_ and password_, which the next nextHop() picks up, so calls must
 * alternate nextHop() and take(). A password the server took is stored in the shared Login for
 * other exchanges to reuse; a refused one is removed and reported to the keeper.
 */
#include "httpExchange.h"

#include "error.h"

#include <QRegularExpression>

namespace tav::net {
namespace {

// Only these five statuses are followed; 300 and 304, for example, come back as answers.
bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

bool offersBasic(const HttpReply& answer) {
    // "Basic" must stand at the start or after whitespace or a comma, and be followed by
    // whitespace or the end, so "Basic realm=x" and "Bearer x, Basic y" match but "Basicx" does
    // not; every WWW-Authenticate header is checked.
    static const QRegularExpression basic(QStringLiteral("(^|[\\s,])basic(\\s|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const auto& [name, value] : answer.headers)
        if (name.compare("WWW-Authenticate", Qt::CaseInsensitive) == 0 && QString::fromLatin1(value).contains(basic))
            return true;
    return false;
}

// User info is removed, so credentials written in a URL never appear in messages.
QString shown(const QUrl& url) { return url.adjusted(QUrl::RemoveUserInfo).toDisplayString(); }

} // namespace

Exchange::Exchange(HttpRequest request, std::shared_ptr<Login> login)
    : request_(std::move(request)), login_(std::move(login)), url_(request_.url.adjusted(QUrl::RemoveUserInfo)) {}

bool Exchange::mayCarryPassword(const QUrl& url) const {
    return login_ && sameOrigin(url, login_->base) && (url.scheme() == u"https" || isLoopback(url));
}

Hop Exchange::nextHop() {
    Hop hop{.method = request_.method,
            .url = url_,
            .body = request_.body,
            .headers = {},
            .timeoutMs = request_.timeoutMs,
            .deadlineMs = request_.deadlineMs,
            .maxBytes = request_.maxBytes,
            .sink = request_.sink};
    // A caller's own Authorization header is dropped, so credentials come only from the Login and
    // only under mayCarryPassword.
    for (const auto& header : request_.headers)
        if (header.first.compare("Authorization", Qt::CaseInsensitive) != 0) hop.headers.append(header);
    // An exchange without a password of its own borrows the one the server already took, so it is
    // sent before the server asks.
    if (!password_ && login_ && login_->taken) password_ = login_->taken;
    // take() and logIn() read sentPassword_ to tell an accepted or refused password apart from a
    // first challenge.
    sentPassword_ = password_ && mayCarryPassword(url_);
    if (sentPassword_) hop.headers.append({"Authorization", basicAuthorization(login_->key.user, *password_)});
    return hop;
}

Exchange::Next Exchange::take(HttpReply& answer) {
    // A cancelled hop or one with no status is returned unchanged, its failure already set.
    if (answer.cancelled || answer.status == 0) return Next::Answer;
    if (isRedirect(answer.status) && !answer.header("Location").isEmpty()) {
        return follow(answer) ? Next::Redirected : Next::Answer;
    }
    // A 401 with no login is returned as an ordinary answer.
    if (answer.status == 401 && login_) {
        logIn(answer);
        return Next::LoggingIn;
    }
    // Any other answer to a hop that carried the password, even 404 or 500, counts as accepting
    // it, and the password becomes the Login's taken one.
    if (sentPassword_) {
        login_->keeper->accepted(login_->key);
        login_->taken = password_;
    }
    return Next::Answer;
}

// Goes where the server sends the request: http or https only, never from
// https down to http, at most MaxRedirects times. 303, and 301 or 302 after a
// POST, turn the request into a GET without a body, as browsers do.
bool Exchange::follow(HttpReply& answer) {
    const QUrl target = url_.resolved(QUrl::fromEncoded(answer.header("Location"))).adjusted(QUrl::RemoveUserInfo);
    QString refusal;
    // Counting comes first, so with MaxRedirects 10 the eleventh redirect is refused.
    if (++redirects_ > MaxRedirects) refusal = QStringLiteral("слишком много перенаправлений");
    else if (target.scheme() != u"http" && target.scheme() != u"https")
        refusal = QStringLiteral("перенаправление на %1 не выполняется").arg(shown(target));
    else if (url_.scheme() == u"https" && target.scheme() == u"http")
        refusal = QStringLiteral("перенаправление с https:// на http:// (%1) не выполняется").arg(shown(target));
    if (!refusal.isEmpty()) {
        answer.failure = shown(url_) + QStringLiteral(": ") + refusal;
        return false;
    }
    // HEAD keeps its method and body even on 303.
    const bool toGet = answer.status == 303 || ((answer.status == 301 || answer.status == 302) && request_.method == "POST");
    if (toGet && request_.method != "HEAD") {
        request_.method = "GET";
        request_.body.clear();
    }
    url_ = target;
    // Each new URL starts with the full number of password tries.
    tries_ = 0;
    return true;
}

// The server asks for a login: the password goes only where it was given for,
// only over https or to this computer, and a refused one is asked again.
void Exchange::logIn(const HttpReply& answer) {
    const QString where = shown(url_);
    // All four checks throw before the keeper is asked for anything.
    if (!sameOrigin(url_, login_->base))
        throw Error(QStringLiteral("Сервер %1 просит пароль, а пароль задан для %2: другому серверу он не передается")
                        .arg(where, shown(login_->base)));
    if (!mayCarryPassword(url_))
        throw Error(QStringLiteral("Сервер %1 просит пароль, а соединение не защищено: пароль передается только "
                                   "по адресу https:// или на этот компьютер")
                        .arg(where));
    if (login_->key.user.isEmpty())
        throw Error(QStringLiteral("Сервер %1 требует входа, а пользователь в настройках не указан").arg(where));
    if (!offersBasic(answer))
        throw Error(QStringLiteral("Сервер %1 требует входа, которого программа не знает: нужен вход Basic").arg(where));
    // A 401 to a hop that carried the password means it was refused: the keeper hears of it, other
    // requests stop reusing it, and the question is asked again.
    const bool again = sentPassword_;
    if (again) {
        login_->keeper->refused(login_->key);
        login_->taken.reset();
    }
    // With MaxPasswordTries 3: the first, second and third 401 each take a password (tries_
    // 0→1→2→3), and the fourth throws.
    if (tries_ == MaxPasswordTries)
        throw Error(QStringLiteral("Сервер %1 не принял пароль пользователя «%2»").arg(where, login_->key.user));
    ++tries_;
    password_ = login_->keeper->password(login_->key, login_->ask, again);
    // No password from the keeper ends the request with SilentAbort.
    if (!password_) throw SilentAbort();
}

} // namespace tav::net
