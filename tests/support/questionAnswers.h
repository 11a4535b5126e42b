#pragma once
// Answers every message box that opens while the object lives, from inside
// the box's own event loop, and keeps the texts it was asked.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace tav::test {

class QuestionAnswers final {
public:
    explicit QuestionAnswers(QMessageBox::StandardButton reply = QMessageBox::No) : answer(reply) {
        timer.callOnTimeout([this] { poll(); });
        timer.start(10);
    }
    void reply(QMessageBox::StandardButton button) { answer = button; }
    const QStringList& asked() const { return texts; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        texts << box->text();
        if (QAbstractButton* button = box->button(answer)) button->click();
        else box->reject();
    }

    QTimer timer;
    QMessageBox::StandardButton answer;
    QStringList texts;
};

} // namespace tav::test
