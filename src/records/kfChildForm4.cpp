#include "kfChildForm4.h"

#include "database.h"
#include "dataset.h"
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

void TkfChildForm::setUpWindow() {
    setToolTip(QString());
    if (command) linkCommand(command);
    setUpDatasets();
}

// Every dataset commits each post and delete at once (the datasets do so by
// design). Those with tag 0 are opened here; a user other than the
// administrator sees only the rows that the condition named after the role
// admits.
void TkfChildForm::setUpDatasets() {
    const QString roleCondition = db.roleName().toUpper() + u'$';
    for (Dataset* dataset : findChildren<Dataset*>()) {
        if (dataset->tag() != 0) continue;
        if (db.isOpen() && !db.isAdministrator() && dataset->hasCondition(roleCondition))
            dataset->setConditionEnabled(roleCondition, true);
        try {
            dataset->open();
        } catch (const Error&) {
            // A dataset that cannot be opened stays closed; the window still opens.
        }
    }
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
