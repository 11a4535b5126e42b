#pragma once
// The base of the program's reusable commands: a command that any window can put in
// its menus or toolbars and that works without code of that window. It does not
// depend on the focused control and is always enabled.
#include <QAction>

namespace tav {

class TkfStdAction : public QAction {
    Q_OBJECT
public:
    explicit TkfStdAction(QObject *parent = nullptr);

protected:
    // What the command does when it is run.
    virtual void execute() = 0;
};

} // namespace tav
