/*
 * Adds a checkable "Журнал изменений" command to the main window's tools menu, which opens the
 * journal window in the main window's workspace. It also registers with TkfChildForm the
 * record-history hook: it covers a dataset when journaledTableOf finds a table for it, and it
 * shows that dataset's history.
 */
#include "journalCommands.h"

#include "application.h"
#include "childForm.h"
#include "journalWindow.h"
#include "mainWindow.h"
#include "openChildWindow.h"
#include "recordHistory.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace tav {

void ConnectJournal(TfrmMain& window, Database& db) {
    auto* command = new QAction(QStringLiteral("Журнал изменений"), &window);
    command->setObjectName(QStringLiteral("aJournal"));
    command->setStatusTip(QStringLiteral("Кто, когда и что менял в персонах, боксах, автомобилях и платежах"));
    command->setCheckable(true);
    // This shared QPointer outlives each press and holds the journal window between presses.
    // QPointer becomes null once that window is destroyed.
    auto open = std::make_shared<QPointer<TkfChildForm>>();
    QObject::connect(command, &QAction::triggered, &window, [&window, &db, command, open] {
        // The checked mark tells whether the window is open: undo the toggle of the press.
        command->toggle();
        // A failure while opening is shown to the user here instead of being thrown out through
        // the action's signal.
        try {
            OpenChildWindow(command, *open, [&db] { return new TfrmJournal(db); }, window.workspace());
        } catch (const std::exception& failure) {
            Application::showException(failure);
        }
    });
    window.toolsMenu()->addAction(command);

    TkfChildForm::setRecordHistory({
        .covers = [](const Dataset& data) { return journaledTableOf(data) != nullptr; },
        .show = [](QWidget* parent, Dataset& data) { showRecordHistory(parent, data); },
    });
}

} // namespace tav
