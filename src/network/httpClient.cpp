/*
 * Makes HTTP requests in two ways. send() runs each hop of a net::Exchange on the network thread
 * and blocks on that hop's HopControl condition variable until finish() marks it done.
 * HttpTransfer instead chains its hops through the onEnd callback, which is queued back to its own
 * thread. In both cases the Exchange decides after each hop whether to answer, follow a redirect
 * or log in, and the loop or the chain of begin() calls repeats until take() returns Next::Answer.
 * The Login is shared between the client and every exchange, so a password the server accepted for
 * one request is sent by later ones.
 */
#include "httpClient.h"

#include "error.h"
#include "httpExchange.h"

#include <QHostAddress>

namespace tav {

// Header names compare case-insensitively and the first match wins; a missing header gives an
// empty array, so header("Content-Length").toLongLong() reads as 0.
QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// A failure text comes before the status. Status 404 with reason "Not Found" gives "404 Not
// Found"; with no reason phrase it gives just "404".
QString HttpReply::describe() const {
    if (!failure.isEmpty()) return failure;
    return reason.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(QString::fromUtf8(reason));
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QByteArray basicAuthorization(const QString& user, const QString& password) {
    return "Basic " + (user + u':' + password).toUtf8().toBase64();
}

HttpClient::HttpClient() = default;

// The key names the password by service, by the base address without user info, query and
// fragment, and by user; base keeps its path and is what sameOrigin checks against. taken starts
// empty, so the first request goes without a password until a 401 asks for one.
HttpClient::HttpClient(QString service, const QUrl& base, QString user, PasswordKeeper& keeper, AskPassword ask)
    : login(std::make_shared<net::Login>(net::Login{
          .key = {std::move(service),
                  base.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(),
                  std::move(user)},
          .base = base.adjusted(QUrl::RemoveUserInfo),
          .keeper = &keeper,
          .ask = std::move(ask),
          .taken = std::nullopt})) {}

HttpClient::~HttpClient() = default;

// Each pass makes a fresh HopControl, so the done flag of the previous hop cannot end this wait
// early. tav::Error and SilentAbort thrown by take() leave send() unhandled.
HttpReply HttpClient::send(HttpRequest request) {
    net::Exchange exchange(std::move(request), login);
    for (;;) {
        auto control = std::make_shared<net::HopControl>();
        net::runHop(exchange.nextHop(), control);
        HttpReply answer;
        {
            std::unique_lock lock(control->mutex);
            // The predicate guards against spurious wakeups; done is set under the same mutex in
            // finish().
            control->ended.wait(lock, [&] { return control->done; });
            answer = std::move(control->result);
        }
        if (exchange.take(answer) == net::Exchange::Next::Answer) return answer;
    }
}

HttpReply HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body, const HttpHeaders& headers) {
    return send(HttpRequest{.method = method, .url = url, .body = body, .headers = headers,
                            .deadlineMs = ServiceDeadlineMs});
}

class HttpTransfer::Run final {
public:
    // address is read before the request moves into the exchange, so messages name the first
    // address even after redirects.
    Run(HttpRequest request, std::shared_ptr<net::Login> login)
        : address(request.url.toDisplayString()), exchange(std::move(request), std::move(login)) {}
    QString address;
    net::Exchange exchange;
    std::shared_ptr<net::HopControl> control;
};

HttpTransfer* HttpClient::start(HttpRequest request, QObject* parent) {
    auto* transfer = new HttpTransfer(std::make_unique<HttpTransfer::Run>(std::move(request), login), parent);
    transfer->begin();
    return transfer;
}

HttpTransfer::HttpTransfer(std::unique_ptr<Run> run, QObject* parent) : QObject(parent), run_(std::move(run)) {}

HttpTransfer::~HttpTransfer() {
    // No control means no hop was ever started.
    if (!run_->control) return;
    {
        const std::lock_guard lock(run_->control->mutex);
        // Clearing receiver under the hop's mutex stops finish() and reportProgress() from
        // queueing calls to this object once it is gone; the hop itself is cancelled only while
        // the answer is still pending.
        run_->control->receiver = nullptr;
    }
    if (!finished_) net::cancelHop(run_->control);
}

void HttpTransfer::begin() {
    // Every hop, including those after a redirect or login, gets a new HopControl; its callbacks
    // capture this, and the destructor clears receiver so they are not queued afterwards.
    auto control = std::make_shared<net::HopControl>();
    control->receiver = this;
    control->onProgress = [this](qint64 received, qint64 total, DownloadStatus stage, const QString& text) {
        emit progress(received, total, int(stage), text);
    };
    control->onEnd = [this] { hopEnded(); };
    run_->control = control;
    net::runHop(run_->exchange.nextHop(), control);
}

void HttpTransfer::cancel() {
    // After finished() has been emitted, cancel does nothing; otherwise the aborted hop ends
    // through hopEnded() with a cancelled reply.
    if (!finished_ && run_->control) net::cancelHop(run_->control);
}

void HttpTransfer::hopEnded() {
    HttpReply answer;
    {
        const std::lock_guard lock(run_->control->mutex);
        answer = std::move(run_->control->result);
    }
    // Answer is the default so that a thrown error ends the transfer with its text in the reply
    // instead of escaping into the event loop.
    net::Exchange::Next next = net::Exchange::Next::Answer;
    try {
        next = run_->exchange.take(answer);
    } catch (const SilentAbort&) {
        answer.cancelled = true;
        answer.failure = run_->address + QStringLiteral(": загрузка прервана");
    } catch (const Error& error) {
        answer.failure = error.text;
    }
    if (next == net::Exchange::Next::Redirected)
        emit progress(0, 0, int(DownloadStatus::Redirecting), run_->exchange.url().toDisplayString());
    // Redirected and LoggingIn both start another hop, which begin() builds from the exchange's
    // updated URL and password.
    if (next != net::Exchange::Next::Answer) return begin();
    // finished_ is set before the signal, so a slot that deletes the transfer does not cancel an
    // already delivered hop.
    finished_ = true;
    // The closing progress takes its total from Content-Length, 0 when the header is absent.
    if (answer.ok())
        emit progress(answer.received, answer.header("Content-Length").toLongLong(), int(DownloadStatus::EndDownloadData),
                      run_->address);
    emit finished(answer);
}

} // namespace tav
