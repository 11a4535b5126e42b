/*
 * A modal dialog that shows a waiting server call. begin and end nest through a depth counter, so
 * only the outermost pair shows and hides the dialog. processEvents runs a timed local loop after
 * refreshing the waited seconds, and 'Прервать' asks the calls object to interrupt.
 */
#include "serverWaitWindow.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tav {

ServerWaitWindow::ServerWaitWindow(ServerCalls& serverCalls, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), calls(serverCalls),
      text(new QLabel(this)), interruptCall(new QPushButton(QStringLiteral("Прервать"), this)) {
    setWindowModality(Qt::ApplicationModal);
    text->setMinimumWidth(360);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(interruptCall);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // The text is redrawn right after the interrupt request, so it shows the calls' new state
    // without waiting for the next refresh.
    connect(interruptCall, &QPushButton::clicked, this, [this] {
        calls.interrupt();
        showWaited();
    });
}

void ServerWaitWindow::begin() {
    if (depth++ > 0) return;
    showWaited();
    show();
    raise();
    activateWindow();
}

void ServerWaitWindow::processEvents(int milliseconds) {
    showWaited();
    QEventLoop loop;
    // The timer quits the local loop after the given time; until then the loop processes events,
    // painting among them.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void ServerWaitWindow::end() {
    if (--depth == 0) hide();
}

void ServerWaitWindow::reject() { interruptCall->click(); }

void ServerWaitWindow::showWaited() {
    // Whole seconds, truncated: 2999 ms shows as 2 s.
    const int seconds = calls.waitingMs() / 1000;
    if (calls.isInterrupting()) {
        text->setText(QStringLiteral("Запрос прерывается… (ожидание %1 с)").arg(seconds));
        interruptCall->setEnabled(false);
    } else {
        text->setText(QStringLiteral("Ожидание ответа сервера базы данных: %1 с.").arg(seconds));
        interruptCall->setEnabled(true);
    }
}

} // namespace tav
