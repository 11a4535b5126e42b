// The services the host offers its plug-ins, and the plug-ins' child windows in the
// frame, found by their captions.
#include "pluginManager.h"

#include "database.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tav {
namespace {

// A minimised subwindow is restored first, since show alone would leave it minimised.
void bringToFront(QMdiArea *frame, QMdiSubWindow *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    frame->setActiveSubWindow(window);
    window->raise();
}

} // namespace

void TkfPluginManager::setFrame(QMdiArea *frame)
{
    mdi = frame;
}

// Windows are matched by exact caption, and the first in creation order wins. Without a frame
// nothing is found, so ExecutePlugin goes on to run the plug-in.
bool TkfPluginManager::bringWindowToFront(const QString &caption) const
{
    if (!mdi)
        return false;
    for (QMdiSubWindow *window : mdi->subWindowList(QMdiArea::CreationOrder))
        if (window->windowTitle() == caption) {
            bringToFront(mdi, window);
            return true;
        }
    return false;
}

// These static functions fill the services table handed to plug-ins; host is the manager pointer
// stored in that table, cast back.
QWidget *TkfPluginManager::hostMainWindow(void *host)
{
    const auto *self = static_cast<const TkfPluginManager *>(host);
    return self->mdi ? self->mdi->window() : QApplication::activeWindow();
}

QWidget *TkfPluginManager::hostAddChildWindow(void *host, QWidget *widget, const QString &caption)
{
    const auto *self = static_cast<const TkfPluginManager *>(host);
    if (!widget)
        return nullptr;
    widget->setWindowTitle(caption);
    if (!self->mdi) {   // no frame: a window of its own
        widget->setAttribute(Qt::WA_DeleteOnClose);
        widget->show();
        return widget;
    }
    // A widget that is already inside a subwindow of this frame is reused rather than wrapped a
    // second time.
    auto *window = qobject_cast<QMdiSubWindow *>(widget->parentWidget());
    if (!window || window->mdiArea() != self->mdi) {
        window = self->mdi->addSubWindow(widget);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->setWindowTitle(caption);
    // The icon comes from the plug-in command with the same caption; if several match, the last
    // one that has an icon wins.
    for (const QAction *plugin : self->actions())
        if (plugin->text() == caption && !plugin->icon().isNull())
            window->setWindowIcon(plugin->icon());
    bringToFront(self->mdi, window);
    return window;
}

void TkfPluginManager::hostLog(void *host, const QString &message, bool withTime)
{
    static_cast<const TkfPluginManager *>(host)->writeLog(message, withTime);
}

Firebird::IAttachment *TkfPluginManager::hostAttachment(void *host)
{
    const Database *db = static_cast<const TkfPluginManager *>(host)->FFibdatabase;
    // Null when there is no database, when it is closed or when the connection is lost, so a
    // plug-in is not given an attachment in those cases.
    return db && db->isOpen() && !db->isConnectionLost() ? db->attachment() : nullptr;
}

void TkfPluginManager::hostFollowConnection(void *host, QObject *receiver,
                                            void (*changed)(QObject *receiver, Firebird::IAttachment *attachment))
{
    if (!receiver || !changed)
        return;
    // The receiver is the connection context, so the link is dropped when the receiver is
    // destroyed. attachmentChanged carries null on a lost connection and the new attachment after
    // a reconnect.
    connect(static_cast<TkfPluginManager *>(host), &TkfPluginManager::attachmentChanged, receiver,
            [receiver, changed](Firebird::IAttachment *attachment) { changed(receiver, attachment); });
}

} // namespace tav
