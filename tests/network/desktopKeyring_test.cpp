#include "passwordKeeper.h"

#include <gtest/gtest.h>

using namespace tav;

// Against a real Secret Service: the ctest entry KeyringSession runs this in
// a session bus of its own with a gnome-keyring daemon.
TEST(DesktopKeyring, APasswordTakenIsKeptFoundByTheNextRunAndForgottenWhenRefused) {
    if (qEnvironmentVariable("TAV_KEYRING_SESSION") != u"1")
        GTEST_SKIP() << "runs in a keyring session of its own (ctest KeyringSession)";
    const CredentialKey key{"carddav", "http://127.0.0.1:5232/tav/contacts/", "tav"};
    const CredentialKey otherUser{"carddav", "http://127.0.0.1:5232/tav/contacts/", "buh"};
    int asked = 0;
    const AskPassword ask = [&](const CredentialKey&, bool) {
        ++asked;
        return std::optional<QString>("пароль-1");
    };
    {
        PasswordKeeper run(desktopKeyring());
        EXPECT_EQ(run.password(key, ask), "пароль-1");
        run.accepted(key);
    }
    EXPECT_EQ(desktopKeyring()->lookup(key), QString("пароль-1"));
    EXPECT_FALSE(desktopKeyring()->lookup(otherUser));

    PasswordKeeper nextRun(desktopKeyring());
    EXPECT_EQ(nextRun.password(key, ask), "пароль-1");
    EXPECT_EQ(asked, 1);
    nextRun.refused(key);
    EXPECT_FALSE(desktopKeyring()->lookup(key));
}
