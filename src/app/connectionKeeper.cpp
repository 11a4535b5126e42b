/*
 * Answers the database's connection-lost signal with a question loop: ask the user, try to
 * reconnect, and ask again with the failure text until the reconnect succeeds or the user chooses
 * to quit. The question and the quit action are injected, so the loop runs without real dialogs.
 */
#include "connectionKeeper.h"

#include "database.h"

#include <QMessageBox>
#include <QPushButton>

namespace tav {

ConnectionKeeper::ConnectionKeeper(Database& database, Ask asker, std::function<void()> quitter, QObject* parent)
    : QObject(parent), db(database), ask(std::move(asker)), quit(std::move(quitter)) {
    // Queued: the failing call unwinds first, and the question comes once.
    connect(&db, &Database::connectionLost, this, &ConnectionKeeper::connectionLost, Qt::QueuedConnection);
}

void ConnectionKeeper::connectionLost() {
    // asking blocks re-entry while the modal question runs its own event loop, and a signal that
    // arrives after the connection is back is dropped.
    if (asking || !db.isConnectionLost()) return;
    asking = true;
    QString reason;
    // The first question has an empty reason; each later one carries the text of the last failed
    // reconnect.
    for (;;) {
        if (ask(reason) == Choice::Quit) {
            // Cleared before quit runs, so quit may start shutdown without leaving the guard set.
            asking = false;
            quit();
            return;
        }
        try {
            db.reconnect();
            break;
        } catch (const Error& failure) {
            // Only Error is caught; another exception leaves the loop with asking still set.
            reason = failure.text;
        }
    }
    asking = false;
}

ConnectionKeeper::Ask ConnectionKeeper::desktopAsk(QWidget* parent) {
    return [parent](const QString& reason) {
        QMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("Соединение с базой данных потеряно."),
                        QMessageBox::NoButton, parent);
        if (!reason.isEmpty()) box.setInformativeText(QStringLiteral("Переподключиться не удалось: %1").arg(reason));
        QPushButton* again = box.addButton(QStringLiteral("Переподключиться"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Закрыть программу"), QMessageBox::RejectRole);
        box.setDefaultButton(again);
        box.exec();
        // Any way of closing the box other than the reconnect button counts as quitting.
        return box.clickedButton() == again ? Choice::Reconnect : Choice::Quit;
    };
}

} // namespace tav
