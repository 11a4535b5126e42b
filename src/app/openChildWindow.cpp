/*
 * Opens each register's window at most once. The command's checked mark decides whether a window
 * is created; a new window is put maximised into the frame and linked to its command. Every call
 * ends by raising whatever window the slot holds.
 */
#include "openChildWindow.h"

#include "childForm.h"
#include "programSettings.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tav {
namespace {

QString captionOf(const QAction *command)
{
    // The caption without its '&' accelerator marks becomes the settings name; for example,
    // '&Боксы' becomes 'Боксы'.
    return command->text().remove(u'&');
}

void placeInFrame(TkfChildForm *window, QMdiArea *frame)
{
    // A window that already sits in a sub-window is not added a second time.
    if (!qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->addSubWindow(window);
    window->parentWidget()->showMaximized();
}

// A window that is gone (or not in the frame) is skipped without a message.
void bringToFront(TkfChildForm *window, QMdiArea *frame)
{
    auto *holder = qobject_cast<QMdiSubWindow *>(window ? window->parentWidget() : nullptr);
    if (!holder)
        return;
    holder->show();
    frame->setActiveSubWindow(holder);
    holder->raise();
}

} // namespace

void OpenChildWindow(QAction *command, QPointer<TkfChildForm> &slot, const ChildFactory &create, QMdiArea *frame)
{
    if (!command->isChecked()) {
        command->setCheckable(true);
        command->setChecked(true);
        try {
            slot = create();
        } catch (...) {
            // When the factory throws, the command is unchecked before the exception goes on, so
            // the next trigger tries again.
            command->setChecked(false);
            throw;
        }
        if (!slot) {
            command->setChecked(false);
            return;
        }
        placeInFrame(slot, frame);
        slot->linkCommand(command);
        if (settingsOpen())
            settings().writeFlag(command->property("category").toString(), captionOf(command), command->isChecked());
    }
    bringToFront(slot, frame);
}

} // namespace tav
