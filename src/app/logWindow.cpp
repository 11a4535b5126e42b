/*
 * Keeps one protocol window through the file-level guarded pointer openLog. Log and showLogWindow
 * both go through openOrCreate, which builds the window, centres it and writes the start line only
 * when openLog is null. The window deletes itself on close, which nulls openLog, so the next
 * message opens a fresh window with a new start line. logTimeStamp formats the date and time that
 * the start line and timed messages carry.
 */
#include "logWindow.h"

#include "appResources.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace tav {
namespace {

// This pointer is null before the first message and again after each close, because QPointer
// clears itself when the window is deleted.
QPointer<TfrmLoger> openLog;

// Centres the window over the active window, else over the screen.
void centre(QWidget *window)
{
    // With neither an active window nor a screen, the area stays empty and the window is placed
    // near the top-left corner.
    QRect area;
    if (const QWidget *active = QApplication::activeWindow())
        area = active->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    window->move(area.center() - window->rect().center());
}

} // namespace

TfrmLoger::TfrmLoger(QWidget *parent)
    : QMainWindow(parent, Qt::Tool)
    , lines(new QPlainTextEdit(this))
    , aClearAll(new QAction(appIcon(QStringLiteral("clear")), QStringLiteral("Очистить"), this))
{
    setObjectName(QStringLiteral("frmLoger"));
    setWindowTitle(QStringLiteral("Протокол"));
    // Deleting on close is what nulls openLog, and that null is what makes openOrCreate build a
    // new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);   // the program ends with its main window alone
    resize(747, 259);

    aClearAll->setObjectName(QStringLiteral("aClearAll"));
    aClearAll->setStatusTip(QStringLiteral("Очистить протокол"));
    connect(aClearAll, &QAction::triggered, lines, &QPlainTextEdit::clear);
    QToolBar *toolBar = addToolBar(QStringLiteral("Протокол"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addAction(aClearAll);

    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines->setStatusTip(QStringLiteral("Сообщения программы"));
    setCentralWidget(lines);
    statusBar();   // shows the status tip of whatever is under the mouse
}

void TfrmLoger::addLine(const QString &line)
{
    lines->appendPlainText(line);
}

// The open window, or a new one with its start line.
static TfrmLoger *openOrCreate()
{
    if (!openLog) {
        // The window has no parent, so it is a separate top-level tool window that lives until the
        // user closes it.
        openLog = new TfrmLoger;
        centre(openLog);
        openLog->addLine(logTimeStamp(QDateTime::currentDateTime()) + QStringLiteral(" -= Начало протокола =- "));
    }
    // show() runs on every call, so a window that was hidden or minimised comes back with the next
    // message.
    openLog->show();
    return openLog;
}

void Log(const QString &message, bool withTime)
{
    // With time, the message "Готово" becomes the stamp, then " - ", then "Готово"; without time
    // it is added exactly as given.
    openOrCreate()->addLine(withTime ? logTimeStamp(QDateTime::currentDateTime()) + QStringLiteral(" - ") + message : message);
}

TfrmLoger *logWindow()
{
    // Returns null when no window was ever opened or the last one was closed; unlike
    // showLogWindow, it never creates a window.
    return openLog;
}

TfrmLoger *showLogWindow()
{
    TfrmLoger *window = openOrCreate();
    window->raise();
    window->activateWindow();
    return window;
}

QString logTimeStamp(const QDateTime &moment)
{
    const QLocale locale;   // the program's locale: the system's when it is Russian
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' ' + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace tav
