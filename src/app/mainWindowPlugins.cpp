// The main window's plug-in manager: set up with the window, loaded once the database
// is connected.
#include "mainWindow.h"

#include "logWindow.h"
#include "pluginManager.h"

#include <QMenu>
#include <QMessageBox>
#include <QToolBar>

namespace tav {

void TfrmMain::createPluginManager()
{
    kfPluginManager1 = std::make_unique<TkfPluginManager>();
    kfPluginManager1->setObjectName(QStringLiteral("kfPluginManager1"));
    kfPluginManager1->setMenuItem(modulesMenu);
    kfPluginManager1->setToolbar(findChild<QToolBar *>(QStringLiteral("ToolBar")));
    kfPluginManager1->setFrame(workspace());
    kfPluginManager1->setLog([](const QString &message, bool withTime) { Log(message, withTime); });
    kfPluginManager1->setOnError([this](const QString &message) {
        QMessageBox::critical(this, QString(), message, QMessageBox::Ok);
    });
}

void TfrmMain::loadPlugins(Database &db)
{
    kfPluginManager1->setFibDatabase(&db);
    kfPluginManager1->Loaded();
    // The commands would be out of reach under a hidden menu.
    modulesMenu->menuAction()->setVisible(!modulesMenu->actions().isEmpty());
}

} // namespace tav
