#pragma once
// Answers a modal window from inside its own event loop: the code under test opens
// it and waits, the test acts on it (checks it, clicks, closes) once it is up.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace tav {

// Runs `answer` on the next modal window that opens within a few seconds.
inline void answerNextModal(std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, ticks, answer = std::move(answer)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && ++*ticks < 500) return;
        poll->stop();
        poll->deleteLater();
        if (modal) answer(modal);
    });
    poll->start(10);
}

} // namespace tav
