#pragma once
// Opening a register window from the main window's command: at most one window per
// register, the command's checked mark telling whether it is open.
#include <QPointer>

#include <functional>

class QAction;
class QMdiArea;

namespace tav {

class TkfChildForm;

using ChildFactory = std::function<TkfChildForm *()>;

// When the command is not checked: checks it, creates the window, keeps it in the
// slot, places it maximised in the frame, links it to the command and records "1"
// in the settings (section = the command's "category" property, name = its caption).
// In every case then brings the slot's window to the front, if it is still there.
// A window that cannot be created leaves the command unchecked.
void OpenChildWindow(QAction *command, QPointer<TkfChildForm> &slot, const ChildFactory &create, QMdiArea *frame);

} // namespace tav
