#pragma once
// The protocol window: events reported to the user as lines of text, most with the
// date and time in front. The first message opens the window; it stays open beside
// the other windows until the user closes it, and the next message after that opens a
// fresh one.
#include <QMainWindow>

#include <functional>

class QAction;
class QDateTime;
class QPlainTextEdit;

namespace tav {

class TfrmLoger final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmLoger(QWidget *parent = nullptr);

    // The window's text, one message per line.
    QPlainTextEdit *memo() const { return lines; }
    // "Очистить": removes every line, the start line included.
    QAction *clearCommand() const { return aClearAll; }

    void addLine(const QString &line);

private:
    QPlainTextEdit *lines;
    QAction *aClearAll;
};

// Adds a message to the protocol window, opening the window first when none is open
// (with the start line " -= Начало протокола =- " after the date and time). With
// time, the message gets the current date and time and " - " in front.
void Log(const QString &message, bool withTime = true);

// The open protocol window, or none.
TfrmLoger *logWindow();

// Shows the protocol window in front: the open one, or a new one with its start line.
TfrmLoger *showLogWindow();

// The date and time as the protocol writes them: the locale's short date and its
// time of day with seconds.
QString logTimeStamp(const QDateTime &moment);

// What libraries that must not depend on the shell are given to report to the user.
using LogSink = std::function<void(const QString &)>;

} // namespace tav
