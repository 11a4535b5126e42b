/*
 * Tests the log window. Log opens it on the first message with a start line and stamps each
 * message unless told not to, and a closed window is replaced by a fresh one on the next message.
 * logWindow() gives the current window or null. TearDown closes the window and flushes deferred
 * deletes, so each test starts with none.
 */
#include "mainWindow.h"
#include "logWindow.h"

#include <QAction>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tav {
namespace {

QStringList logLines()
{
    // The memo's text split on newlines; with no window, an empty list.
    return logWindow() ? logWindow()->memo()->toPlainText().split(u'\n') : QStringList();
}

// True when the line is the text after a time stamp taken between the two moments.
bool stampedBetween(const QString &line, const QDateTime &before, const QDateTime &after, const QString &text)
{
    // Either end's stamp is accepted, allowing for a clock tick between the two readings.
    return line == logTimeStamp(before) + text || line == logTimeStamp(after) + text;
}

class LogWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (logWindow())
            logWindow()->close();
        // Deletion of the closed window is deferred, so it is run here before logWindow() can
        // report null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(LogWindow, FirstMessageOpensTheWindowWithAStartLineAndLaterOnesAddLines)
{
    ASSERT_EQ(logWindow(), nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    Log(QStringLiteral("plugins/first"));
    Log(QStringLiteral("plugins/second"));
    // Passing false writes the text without stamp or dash.
    Log(QStringLiteral("as given"), false);
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_NE(logWindow(), nullptr);
    EXPECT_TRUE(logWindow()->isVisible());
    EXPECT_EQ(logWindow()->windowTitle(), QStringLiteral("Протокол"));
    EXPECT_TRUE(logWindow()->memo()->isReadOnly());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(stampedBetween(lines[0], before, after, QStringLiteral(" -= Начало протокола =- "))) << lines[0].toStdString();
    EXPECT_TRUE(stampedBetween(lines[1], before, after, QStringLiteral(" - plugins/first"))) << lines[1].toStdString();
    EXPECT_TRUE(stampedBetween(lines[2], before, after, QStringLiteral(" - plugins/second"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("as given"));
}

TEST_F(LogWindow, TheStampHasTheDateAndTheTimeWithSeconds)
{
    const QDateTime moment(QDate(2026, 12, 14), QTime(9, 5, 7));
    const QString stamp = logTimeStamp(moment);
    EXPECT_TRUE(stamp.startsWith(QLocale().toString(moment.date(), QLocale::ShortFormat))) << stamp.toStdString();
    // Hours are zero-padded and seconds included: 9:05:07 becomes 09:05:07, after the locale's
    // short date.
    EXPECT_TRUE(stamp.endsWith(QStringLiteral(" 09:05:07"))) << stamp.toStdString();
}

TEST_F(LogWindow, AMessageAfterTheWindowWasClosedOpensAFreshOneWithANewStartLine)
{
    Log(QStringLiteral("old"));
    logWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(logWindow(), nullptr);

    Log(QStringLiteral("new"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" -= Начало протокола =- ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" - new")));
}

TEST_F(LogWindow, ClearingRemovesEveryLineAndKeepsTheWindowOpen)
{
    Log(QStringLiteral("one"));
    TfrmLoger *window = logWindow();
    // Clearing empties the memo without writing a new start line, so the next message is the only
    // line.
    window->clearCommand()->trigger();
    EXPECT_EQ(window->memo()->toPlainText(), QString());
    EXPECT_TRUE(window->isVisible());

    Log(QStringLiteral("two"));
    EXPECT_EQ(logWindow(), window);
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines()[0].endsWith(QStringLiteral(" - two")));
}

TEST_F(LogWindow, TheMainWindowHandsOutLoggingAsAPlainFunction)
{
    TfrmMain frame;
    // The sink writes through Log: with no window yet, the start line plus the message make two
    // lines.
    const LogSink sink = frame.logger();
    sink(QStringLiteral("plugins/broken"));
    ASSERT_EQ(logLines().size(), 2);
    EXPECT_TRUE(logLines()[1].endsWith(QStringLiteral(" - plugins/broken")));
}

} // namespace
} // namespace tav
