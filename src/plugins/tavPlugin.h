#pragma once
// The contract between the TAV program and its plug-ins: the one header a plug-in
// author includes. A plug-in is a shared library "plugins/<NAME>.so" beside the
// program, listed by NAME in the database table INTERFACE, built against the same Qt 6
// as the program. It exports, with C linkage (use TAV_PLUGIN_EXPORT):
//
//   PluginName     required  the command's caption: a zero-terminated UTF-16 text that
//                            stays valid while the host copies it (a static literal)
//   FibPluginExec  optional  runs the command; the host's database connection is open
//   PluginExec     optional  runs the command when FibPluginExec is missing or the host
//                            has no open connection
//   MAINICON       optional  the command's picture: the bytes of an image file (PNG)
//
// The action passed to the entry points is the host's own command object: read its
// objectName() (the name in INTERFACE) and text() (the caption), and set its checked
// state when the command has a window open. The host owns it; never delete it.
//
// The attachment is the host's Firebird connection (the object interface of the
// client library fbclient, which the host has already loaded; link the plug-in against
// it). It is borrowed: start and end your own transactions on it, never detach or
// release it. It is sure to be valid only during the call. When the server is lost
// and the user reconnects, the host opens a new attachment and frees the old one, so
// a window that reads later must not keep it: it takes the attachment of the moment
// from the host's services each time it reads (attachment, version 2), and may follow
// the connection to read again after a reconnect (followConnection). A plug-in that
// speaks the old ISC API gets a handle from the attachment of the moment with
// fb_get_database_handle(), and likewise does not keep that handle.
//
// A window the plug-in shows as a child window of the program's frame (addChildWindow
// below) is its window: while a child window whose caption equals the command's
// caption is open, running the command again brings that window to the front and does
// not call the library. Libraries are never unloaded while the program runs.

#include <QAction>
#include <QString>
#include <QVariant>

#include <cstddef>

class QObject;
class QWidget;
namespace Firebird { class IAttachment; }

#define TAV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The services of the host, handed to the plug-in with every command it runs (see
// tavPluginHost). The table only grows: a newer host appends entries and raises
// version; check version before using an entry added after version 1.
struct TavPluginHost {
    int version;       // 2 for the table below
    int size;          // sizeof the host's table, in bytes
    void *host;        // the host's own context: pass it back to every service

    // Version 1.
    // The program's main window: the parent for dialogs and message boxes.
    QWidget *(*mainWindow)(void *host);
    // Shows the widget as a child window of the main window's frame with this caption
    // and brings it to the front. The frame takes the widget: it is deleted when the
    // user closes the window or the program ends. Returns the window that holds it.
    QWidget *(*addChildWindow)(void *host, QWidget *widget, const QString &caption);
    // Writes a line to the program's protocol window (which then comes up), with the
    // date and time in front when withTime is set.
    void (*log)(void *host, const QString &message, bool withTime);

    // Version 2.
    // The host's attachment as it is now; null while the connection is lost or closed.
    // Valid until control returns to the program's event loop: take it again for every
    // reading, never keep it.
    Firebird::IAttachment *(*attachment)(void *host);
    // Calls changed(receiver, attachment) whenever the host's attachment changes: with
    // null when the connection is lost, with the new attachment after a reconnect. The
    // calls stop when the receiver is destroyed.
    void (*followConnection)(void *host, QObject *receiver,
                             void (*changed)(QObject *receiver, Firebird::IAttachment *attachment));
};

enum { TAV_PLUGIN_HOST_VERSION = 2 };

// The name of the action's property through which the host passes its services.
#define TAV_PLUGIN_HOST_PROPERTY "tavPluginHost"

// The host's services for a command the host passed in; null from a host without them.
inline const TavPluginHost *tavPluginHost(const QAction *action)
{
    if (!action)
        return nullptr;
    return static_cast<const TavPluginHost *>(action->property(TAV_PLUGIN_HOST_PROPERTY).value<void *>());
}

// The exports, declared here so that the compiler checks a plug-in's definitions.
TAV_PLUGIN_EXPORT const char16_t *PluginName();
TAV_PLUGIN_EXPORT void FibPluginExec(QAction *action, Firebird::IAttachment *attachment);
TAV_PLUGIN_EXPORT void PluginExec(QAction *action);
TAV_PLUGIN_EXPORT const unsigned char *MAINICON(std::size_t *size);

// The same exports as the host looks them up.
using TavPluginNameFunction = const char16_t *(*)();
using TavFibPluginExecFunction = void (*)(QAction *action, Firebird::IAttachment *attachment);
using TavPluginExecFunction = void (*)(QAction *action);
using TavPluginIconFunction = const unsigned char *(*)(std::size_t *size);
