#pragma once
// Typing into a widget as the user does.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tav::test {

// Types a text into a widget, letter by letter (QTest's key clicks know Latin-1 only).
inline void type(QWidget* widget, const QString& text) {
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace tav::test
