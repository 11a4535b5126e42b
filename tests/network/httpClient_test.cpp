// The program's HTTP client against servers of the test's own on loopback:
// where a password goes and where it does not, logins in Cyrillic, redirects,
// answers that are too long or never come, and a transfer with its progress.
#include "httpClient.h"

#include "error.h"
#include "loopbackHttpServer.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::test;

namespace {

// Both are Cyrillic, so the Basic login is checked for UTF-8 encoding.
const QString user = QStringLiteral("Администратор");
const QString password = QStringLiteral("пароль-1");

// The test certificate trusted while this lives.
class TrustedTestCertificate final {
public:
    // The test CA is added to a copy of the process-wide default configuration, so every TLS
    // connection made while this object lives trusts the loopback certificate. The destructor puts
    // the saved default back.
    TrustedTestCertificate() : usual(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusting = usual;
        trusting.addCaCertificate(loopbackCertificate().certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedTestCertificate() { QSslConfiguration::setDefaultConfiguration(usual); }

private:
    QSslConfiguration usual;
};

// A redirect answer: the status, 302 unless given, and a Location header with the address.
HttpResponse redirectTo(const QString& address, int status = 302) {
    return {.status = status, .headers = {{"Location", address.toUtf8()}}};
}

struct HttpClientTest : ::testing::Test {
    LoopbackHttpServer server;
    // A keeper over nullptr instead of a keyring.
    PasswordKeeper keeper{nullptr};
    int asked = 0;
    // Counts the questions and checks that each one is for the Cyrillic login.
    AskPassword ask = [this](const CredentialKey& key, bool) {
        ++asked;
        EXPECT_EQ(key.user, user);
        return std::optional<QString>(password);
    };

    // A client for the "carddav" service that logs in as the Cyrillic user through the fixture's
    // keeper and question.
    HttpClient loggingIn(const QString& base) { return HttpClient("carddav", QUrl(base), user, keeper, ask); }

    // Any Authorization header counts, Basic or not; the recorded header names are lower case.
    static bool carriesPassword(const RecordedRequest& request) { return request.headers.contains("authorization"); }
};

} // namespace

// The password goes to the server it was given for, and to no other origin a
// redirect points at: another host of this computer, another port, another
// scheme. The other server asks for a login and gets none; the request fails.
TEST_F(HttpClientTest, APasswordGoesOnlyToTheOriginItWasGivenFor) {
    const QString login = QStringLiteral("tav");
    const QString secret = QStringLiteral("s3cret");
    const AskPassword plain = [&](const CredentialKey&, bool) {
        ++asked;
        return std::optional<QString>(secret);
    };
    // Every server takes the same login. If the password leaked, the other server would accept it
    // and send would not throw, so the throw is what proves it was withheld.
    server.requireLogin(login, secret);
    LoopbackHttpServer otherHost(LoopbackHttpServer::Scheme::Http, QHostAddress("127.0.0.2"));
    LoopbackHttpServer otherPort;
    LoopbackHttpServer otherScheme(LoopbackHttpServer::Scheme::Https);
    for (LoopbackHttpServer* other : {&otherHost, &otherPort, &otherScheme}) {
        other->requireLogin(login, secret);
        other->serve("/book/", QByteArray("theirs"));
    }
    struct Case {
        const char* name;
        LoopbackHttpServer* other;
    };
    const Case cases[] = {{"another host", &otherHost}, {"another port", &otherPort}, {"another scheme", &otherScheme}};
    // Lives through both loops so the HTTPS server is reachable.
    const TrustedTestCertificate trusted;
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("PROPFIND")}) {
        for (const Case& c : cases) {
            // /book/ is served again for each case, pointing the first request at that case's
            // server.
            server.serve("/book/", redirectTo(c.other->origin() + "/book/"));
            // Only requests recorded after this count are checked, so earlier cases do not mix in.
            const qsizetype before = c.other->recorded().size();
            // A new client each time but one shared keeper. Worked case: 2 methods × 3 cases make
            // 6 clients, yet the password is asked for once.
            HttpClient http("carddav", QUrl(server.origin() + "/book/"), login, keeper, plain);
            try {
                http.send(method, QUrl(server.origin() + "/book/"));
                ADD_FAILURE() << c.name << ": the other server's login went through";
            } catch (const Error& e) {
                EXPECT_TRUE(e.text.contains("другому серверу")) << c.name << ": " << e.text.toStdString();
            }
            const QList<RecordedRequest> there = c.other->recorded().mid(before);
            // The redirect itself is followed and the method kept; only the password is held back.
            ASSERT_FALSE(there.isEmpty()) << c.name;
            EXPECT_EQ(there.first().method, method) << c.name;
            for (const RecordedRequest& request : there) EXPECT_FALSE(carriesPassword(request)) << c.name << " " << method.toStdString();
        }
    }
    // The server it was given for had it, asked once.
    const QList<RecordedRequest> here = server.recorded();
    EXPECT_TRUE(std::any_of(here.begin(), here.end(), carriesPassword));
    EXPECT_EQ(asked, 1);

    // A redirect within the origin keeps the login.
    server.serve("/book/", redirectTo("/moved/", 301));
    server.serve("/moved/", QByteArray("ours"));
    HttpClient http("carddav", QUrl(server.origin() + "/book/"), login, keeper, plain);
    const HttpReply reply = http.send("PROPFIND", QUrl(server.origin() + "/book/"));
    EXPECT_EQ(reply.body, "ours");
    EXPECT_EQ(server.recorded().last().method, "PROPFIND");
    // The followed request keeps its PROPFIND method and carries the password.
    EXPECT_TRUE(carriesPassword(server.recorded().last()));
}

TEST_F(HttpClientTest, ACyrillicLoginReachesTheServerAsUtf8) {
    server.requireLogin(user, password);
    server.serve("/odata/", QByteArray("{}"));
    HttpClient http = loggingIn(server.origin() + "/odata/");
    const HttpReply reply = http.send("GET", QUrl(server.origin() + "/odata/"));
    EXPECT_EQ(reply.status, 200) << reply.describe().toStdString();
    // The login sent on the request that succeeded.
    const QByteArray sent = server.recorded().last().headers.value("authorization");
    ASSERT_TRUE(sent.startsWith("Basic ")) << sent.toStdString();
    // "Basic " is 6 bytes, and the rest is Base64 of the UTF-8 "user:password".
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(sent.mid(6))), user + ':' + password);
    // Taken once, it goes with the next requests without a 401 first.
    const qsizetype before = server.recorded().size();
    http.send("GET", QUrl(server.origin() + "/odata/"));
    // Exactly one more request: the login goes with the first try, without a 401 round trip.
    EXPECT_EQ(server.recorded().size(), before + 1);
    EXPECT_EQ(asked, 1);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinBoundsAndNeverDownToPlainHttp) {
    LoopbackHttpServer secure(LoopbackHttpServer::Scheme::Https);
    // An HTTPS server whose redirect points down to the plain HTTP server.
    secure.serve("/down", redirectTo(server.origin() + "/target"));
    server.serve("/target", QByteArray("target"));
    server.serve("/loop", redirectTo("/loop"));
    // A redirect to a scheme other than HTTP(S); the failure names the address.
    server.serve("/file", redirectTo("file:///etc/passwd"));
    // After a 303, the POST is expected to come back as a GET without its body.
    server.serve("/post", redirectTo("/target", 303));
    struct Case {
        const char* name;
        QString address;
        QByteArray method;
        QString failure;   // a part of it; empty: the target's answer
    };
    const Case cases[] = {
        {"a loop", server.origin() + "/loop", "GET", "слишком много перенаправлений"},
        {"another scheme", server.origin() + "/file", "GET", "file:///etc/passwd"},
        {"303 after a POST", server.origin() + "/post", "POST", {}},
    };
    HttpClient http;
    for (const Case& c : cases) {
        // Every case sends the body "body", so the 303 check can see it was dropped.
        const HttpReply reply = http.send(c.method, QUrl(c.address), "body");
        if (c.failure.isEmpty()) {
            EXPECT_EQ(reply.body, "target") << c.name;
            EXPECT_EQ(server.recorded().last().method, "GET") << c.name;
            EXPECT_TRUE(server.recorded().last().body.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(reply.failure.contains(c.failure)) << c.name << ": " << reply.failure.toStdString();
        }
    }
    // The first request and ten redirects followed.
    EXPECT_EQ(server.requests().count("/loop"), 11);

    const TrustedTestCertificate trusted;
    const qsizetype targetsBefore = server.requests().count("/target");
    // A client with no login and a fresh redirect chain, made under the trusted certificate.
    const HttpReply down = HttpClient().send("GET", QUrl(secure.origin() + "/down"));
    EXPECT_TRUE(down.failure.contains("с https:// на http://")) << down.failure.toStdString();
    // The plain HTTP target is never requested: the downgrade fails before any request goes there.
    EXPECT_EQ(server.requests().count("/target"), targetsBefore);
}

TEST_F(HttpClientTest, TooLongOrMissingAnswersFailInTime) {
    // 2 << 20 is 2 MiB (2097152 bytes), twice the 1 << 20 (1048576) limit below.
    server.serve("/long", QByteArray(2 << 20, 'x'));
    server.serve("/silent", HttpResponse{.silent = true});
    HttpClient http;
    const HttpReply tooLong = http.send({.url = QUrl(server.origin() + "/long"), .maxBytes = 1 << 20});
    EXPECT_FALSE(tooLong.ok());
    EXPECT_TRUE(tooLong.failure.contains("длиннее")) << tooLong.failure.toStdString();
    // Whatever body is kept stays within the limit.
    EXPECT_LE(tooLong.body.size(), 1 << 20);

    QElapsedTimer clock;
    clock.start();
    // No answer ever comes, so the 500 ms timeout ends the request; the 5000 ms bound leaves room
    // for slow machines.
    const HttpReply silent = http.send({.url = QUrl(server.origin() + "/silent"), .timeoutMs = 500});
    EXPECT_LT(clock.elapsed(), 5000);
    // Status 0: no HTTP answer arrived, and the failure names the path.
    EXPECT_EQ(silent.status, 0);
    EXPECT_TRUE(silent.failure.contains("/silent")) << silent.failure.toStdString();
}

// A caller that waits for its answer gets it without its event loop turning
// meanwhile: nothing queued on its thread runs inside the request.
TEST_F(HttpClientTest, AWaitingCallerDoesNotTurnItsEventLoop) {
    server.serve("/slow", QByteArray("answer"));
    bool ranInside = false;
    // Queued on this thread's event loop; it runs only if something processes events.
    QTimer::singleShot(0, [&] { ranInside = true; });
    const HttpReply reply = HttpClient().send("GET", QUrl(server.origin() + "/slow"));
    EXPECT_EQ(reply.body, "answer");
    EXPECT_FALSE(ranInside);
    // The queued call runs here, showing it was waiting rather than lost.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranInside);
}

TEST_F(HttpClientTest, ATransferReportsItsProgressAndCanBeCancelled) {
    // 300 KiB, 307200 bytes, delivered through the sink.
    const QByteArray data(300 * 1024, 'd');
    server.serve("/data", data);
    server.serve("/never", HttpResponse{.silent = true});
    HttpClient http;
    QByteArray sunk;
    // With a sink the data goes to it part by part, and the final reply's body stays empty.
    HttpTransfer* transfer = http.start({.url = QUrl(server.origin() + "/data"),
                                         .sink = [&](const QByteArray& part) {
                                             sunk += part;
                                             return true;
                                         }});
    QSignalSpy progress(transfer, &HttpTransfer::progress);
    QSignalSpy finished(transfer, &HttpTransfer::finished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(sunk, data);
    const HttpReply reply = finished.first().first().value<HttpReply>();
    EXPECT_TRUE(reply.ok());
    EXPECT_TRUE(reply.body.isEmpty());
    ASSERT_FALSE(progress.isEmpty());
    // The last progress signal carries EndDownloadData as its third argument and the full 307200
    // bytes as its first.
    EXPECT_EQ(progress.last().at(2).toInt(), int(DownloadStatus::EndDownloadData));
    EXPECT_EQ(progress.last().at(0).toLongLong(), data.size());
    // The transfer returned by start is deleted by the caller.
    delete transfer;

    HttpTransfer* waiting = http.start({.url = QUrl(server.origin() + "/never")});
    QSignalSpy ended(waiting, &HttpTransfer::finished);
    // With waiting as context, the timer is dropped if the transfer is destroyed before 200 ms.
    QTimer::singleShot(200, waiting, &HttpTransfer::cancel);
    ASSERT_TRUE(ended.wait(5000));
    // A cancel ends the transfer with finished and a reply marked cancelled.
    EXPECT_TRUE(ended.first().first().value<HttpReply>().cancelled);
    delete waiting;
}
