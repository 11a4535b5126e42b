#include "standardAction.h"

namespace tav {

TkfStdAction::TkfStdAction(QObject *parent)
    : QAction(parent)
{
    // Whoever disables the command (a command group, a window's update), it enables
    // itself again at once.
    connect(this, &QAction::enabledChanged, this, [this](bool enabled) {
        if (!enabled)
            setEnabled(true);
    });
    connect(this, &QAction::triggered, this, [this] { execute(); });
}

} // namespace tav
