#include "kfChildForm4.h"

#include "programSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace tav {

TkfChildForm::TkfChildForm(Database& database, QWidget* parent) : QMainWindow(parent), db(database) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TkfChildForm::~TkfChildForm() = default;

void TkfChildForm::linkCommand(QAction* linked) {
    command = linked;
    if (!command) return;
    setWindowTitle(command->text().remove(u'&'));
    command->setCheckable(true);
    command->setChecked(true);
}

QList<QMenu*> TkfChildForm::mergedMenus() const {
    QList<QMenu*> menus;
    for (QAction* a : menuBar()->actions())
        if (a->menu()) menus.append(a->menu());
    return menus;
}

void TkfChildForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (command) {
        command->setChecked(false);
        if (settingsOpen())
            settings().writeFlag(command->property("category").toString(), command->text().remove(u'&'), false);
    }
    event->accept();   // always destroyed, never just hidden
}

} // namespace tav
