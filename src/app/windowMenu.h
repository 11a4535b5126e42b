#pragma once
// The "Окна" menu of the main window: the arrange commands for the child windows
// (disabled while none is open), then one item per open child window, checked for
// the active one; choosing an item brings its window to the front.
#include <QObject>

class QAction;
class QMdiArea;
class QMenu;

namespace tav {

class WindowMenu final : public QObject {
public:
    WindowMenu(QMdiArea *area, QMenu *menu);

    // Re-reads the open child windows; the menu also does so whenever they change.
    void refresh();
    // A command of the menu's own, after the arrange commands.
    void addCommand(QAction *command);

private:
    void cascadeWindows();
    void tileWindows(Qt::Orientation orientation);

    QMdiArea *area;
    QMenu *menu;
    QAction *cascade;
    QAction *tileHorizontally;
    QAction *tileVertically;
    QAction *listStart;                 // the separator above the window list
    QList<QAction *> windowItems;
};

} // namespace tav
