#include "windowMenu.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTimer>

namespace tav {

WindowMenu::WindowMenu(QMdiArea *area, QMenu *menu)
    : QObject(menu)
    , area(area)
    , menu(menu)
    , cascade(menu->addAction(QStringLiteral("&Каскад")))
    , tileHorizontally(menu->addAction(QStringLiteral("Горизонтальная мозаика")))
    , tileVertically(menu->addAction(QStringLiteral("Вертикальная мозаика")))
    , listStart(menu->addSeparator())
{
    cascade->setStatusTip(QStringLiteral("Каскад"));
    tileHorizontally->setStatusTip(QStringLiteral("Расположить окна одно под другим"));
    tileVertically->setStatusTip(QStringLiteral("Расположить окна рядом друг с другом"));
    connect(cascade, &QAction::triggered, this, &WindowMenu::cascadeWindows);
    connect(tileHorizontally, &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });
    connect(tileVertically, &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });

    // A new window is activated before it takes its caption, and a closing one is
    // still listed while it is deactivated: look again once either has settled.
    connect(area, &QMdiArea::subWindowActivated, this, [this] { QTimer::singleShot(0, this, &WindowMenu::refresh); });
    connect(menu, &QMenu::aboutToShow, this, &WindowMenu::refresh);
    refresh();
}

void WindowMenu::refresh()
{
    qDeleteAll(windowItems);
    windowItems.clear();
    const QList<QMdiSubWindow *> windows = area->subWindowList();
    for (QAction *arrange : {cascade, tileHorizontally, tileVertically})
        arrange->setEnabled(!windows.isEmpty());
    listStart->setVisible(!windows.isEmpty());
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows[i];
        auto *item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
        const bool active = window == area->currentSubWindow();
        item->setCheckable(active);   // a check mark beside the active window only
        item->setChecked(active);
        connect(item, &QAction::triggered, window, [this, window] { area->setActiveSubWindow(window); });
        windowItems.append(item);
    }
}

void WindowMenu::addCommand(QAction *command)
{
    menu->insertAction(listStart, command);
}

// Each window two thirds of the frame, each one a title bar lower and further right
// than the one below it, starting again at the top left when the next would not fit.
void WindowMenu::cascadeWindows()
{
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    const QRect frame = area->viewport()->rect();
    const QSize size = frame.size() * 2 / 3;
    const int step = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front());
    const int steps = qMax(1, qMin(frame.width() - size.width(), frame.height() - size.height()) / step + 1);
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(QPoint(step, step) * (i % steps), size));
        windows[i]->raise();
    }
}

// Vertical stacks the windows one under another, each as wide as the frame;
// horizontal places them side by side, each as high as the frame.
void WindowMenu::tileWindows(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> windows = area->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect frame = area->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow *window = windows[i];
        window->showNormal();
        if (orientation == Qt::Vertical) {
            const int top = frame.height() * i / count;
            window->setGeometry(0, top, frame.width(), frame.height() * (i + 1) / count - top);
        } else {
            const int left = frame.width() * i / count;
            window->setGeometry(left, 0, frame.width() * (i + 1) / count - left, frame.height());
        }
    }
}

} // namespace tav
