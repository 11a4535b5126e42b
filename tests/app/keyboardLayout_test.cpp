/*
 * Tests keyboard layout switching. keyboardGroupOf maps a comma-separated XKB layout list and a
 * layout id to the group to lock, and ActivateKeyboardLayout must switch nothing off an X11
 * desktop. lockKeyboardGroup is run against a private Xvfb server whose layouts setxkbmap sets.
 * The fixture skips when those tools are missing or the server ignores the layouts, and each test
 * returns at once when start skipped.
 */
#include "keyboardLayout.h"
#include "qtPrinting.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>

namespace tav {
namespace {

TEST(KeyboardGroupOf, FindsTheLayoutWhenBothUsAndRussianAreConfigured)
{
    struct Case {
        const char *layouts;
        QString layoutId;
        int group;
    };
    // A group is found only when both US and Russian are listed; entries are trimmed of spaces,
    // and an id other than those two gives -1.
    const Case cases[] = {
        {"us,ru", kUsEnglishLayout, 0},
        {"us,ru", kRussianLayout, 1},
        {"ru,us", kUsEnglishLayout, 1},
        {"de, ru ,us", kRussianLayout, 1},
        {"us", kUsEnglishLayout, -1},   // nothing to switch between
        {"ru", kRussianLayout, -1},
        {"de,ru", kUsEnglishLayout, -1},
        {"", kRussianLayout, -1},
        {"us,ru", QStringLiteral("00000407"), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyboardGroupOf(QString::fromLatin1(c.layouts), c.layoutId), c.group)
            << c.layouts << ' ' << c.layoutId.toStdString();
}

TEST(ActivateKeyboardLayout, SwitchesNothingOffAnX11Desktop)
{
    EXPECT_FALSE(ActivateKeyboardLayout(kUsEnglishLayout));   // the tests run off screen
}

// An X server of the test's own whose keyboard has the layouts given.
class OwnXServer : public testing::Test {
protected:
    void start(const QString &layouts)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString setxkbmap = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
        if (xvfb.isEmpty() || setxkbmap.isEmpty()) GTEST_SKIP() << "Xvfb or setxkbmap is not installed";
        // The server writes the number of the display it found free to standard output.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        ASSERT_TRUE(server.waitForReadyRead(20000)) << server.readAllStandardError().toStdString();
        // The first output line is the display number; prefixed with ":" it forms the display
        // name.
        name = ":" + server.readLine().trimmed();
        ASSERT_EQ(QProcess::execute(setxkbmap, {QStringLiteral("-display"), QString::fromLatin1(name),
                                                QStringLiteral("-layout"), layouts}),
                  0);
        // Some X servers take the command without changing their keyboard: nothing to test there.
        QProcess query;
        query.start(setxkbmap, {QStringLiteral("-display"), QString::fromLatin1(name), QStringLiteral("-query")});
        ASSERT_TRUE(query.waitForFinished(20000));
        // The query output must list exactly the layouts requested.
        if (!QString::fromLatin1(query.readAllStandardOutput()).contains(QRegularExpression("layout:\\s+" + layouts + "\\n")))
            GTEST_SKIP() << "setxkbmap did not change the layouts of this X server";
        display = XOpenDisplay(name.constData());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        // Only a display that was opened is closed; a skipped start leaves it null.
        if (display) XCloseDisplay(display);
        server.terminate();
        server.waitForFinished();
    }
    unsigned lockedGroup() const
    {
        XkbStateRec state{};
        // Reads the core keyboard's state; locked_group is the group now in force.
        XkbGetState(display, XkbUseCoreKbd, &state);
        return state.locked_group;
    }

    QProcess server;
    QByteArray name;
    Display *display = nullptr;
};

TEST_F(OwnXServer, LocksTheGroupOfTheUsLayoutAndThenOfTheRussianOne)
{
    start(QStringLiteral("us,ru"));
    // GTEST_SKIP inside start only leaves start, so the test body must return itself.
    if (IsSkipped()) return;
    ASSERT_EQ(lockedGroup(), 0u);
    EXPECT_TRUE(lockKeyboardGroup(display, kRussianLayout));
    EXPECT_EQ(lockedGroup(), 1u);
    EXPECT_TRUE(lockKeyboardGroup(display, kUsEnglishLayout));
    EXPECT_EQ(lockedGroup(), 0u);
}

TEST_F(OwnXServer, LeavesAKeyboardWithoutBothLayoutsAlone)
{
    start(QStringLiteral("de,fr"));
    if (IsSkipped()) return;
    // Locks group 1 directly and syncs so the server has applied it before the call is checked.
    XkbLockGroup(display, XkbUseCoreKbd, 1);
    XSync(display, False);
    EXPECT_FALSE(lockKeyboardGroup(display, kUsEnglishLayout));
    // With neither layout present, the group stays where it was locked.
    EXPECT_EQ(lockedGroup(), 1u);
}

} // namespace
} // namespace tav
