#pragma once
// One request from its first hop to its answer, decided on the caller's
// thread: which redirects are followed, and where the password goes.
//
// A password is sent only to the origin it was given for, only over https or
// to this computer. It is sent when that server asks for it (401 with a Basic
// challenge) and, once taken, with the later requests to the same origin.
#include "networkThread.h"

namespace tav::net {

// A login the client holds: whose password, for which origin, and the
// password the server took, sent from then on without waiting to be asked.
struct Login {
    CredentialKey key;
    QUrl base;
    PasswordKeeper* keeper = nullptr;
    AskPassword ask;
    std::optional<QString> taken;
};

class Exchange final {
public:
    Exchange(HttpRequest request, std::shared_ptr<Login> login);

    enum class Next { Answer, Redirected, LoggingIn };

    // The hop to send now.
    Hop nextHop();
    // Takes the answer to the hop sent last. Answer: `answer` is the reply
    // (a refused redirect leaves its failure in it); otherwise another hop
    // follows. Throws tav::Error for a password that cannot or may not be
    // given, SilentAbort when the user cancels the question.
    Next take(HttpReply& answer);

    const QUrl& url() const { return url_; }

    static constexpr int MaxRedirects = 10;
    static constexpr int MaxPasswordTries = 3;

private:
    bool follow(HttpReply& answer);
    void logIn(const HttpReply& answer);
    bool mayCarryPassword(const QUrl& url) const;

    HttpRequest request_;
    std::shared_ptr<Login> login_;
    QUrl url_;
    int redirects_ = 0;
    int tries_ = 0;
    std::optional<QString> password_;   // the one this exchange sends
    bool sentPassword_ = false;         // with the hop sent last
};

} // namespace tav::net
