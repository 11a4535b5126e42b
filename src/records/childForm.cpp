#include "childForm.h"

#include "childFormGrids.h"
#include "dataGrid.h"
#include "dataGridAccess.h"
#include "database.h"
#include "dataset.h"
#include "error.h"
#include "recordNavigator.h"
#include "programSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace tav {

TkfChildForm::TkfChildForm(Database& database, QWidget* parent) : QMainWindow(parent), db(database) {
    setAttribute(Qt::WA_DeleteOnClose);
    createCommands();
}

TkfChildForm::~TkfChildForm() = default;

void TkfChildForm::createCommands() {
    auto make = [this](const QString& text, const QString& hint, const QKeySequence& keys) {
        auto* a = new QAction(text, this);
        a->setStatusTip(hint);
        a->setToolTip(hint.isEmpty() ? QString(text).remove(u'&') : hint);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setProperty("category", QStringLiteral("Dataset"));
        addAction(a);
        return a;
    };
    DatasetInsert1 = make(QStringLiteral("&Вставить запись"), QStringLiteral("Вставить новую запись"), Qt::Key_Insert);
    DatasetPost1 = make(QStringLiteral("Подтвердить"), QStringLiteral("Подтвержить изменения данных"),
                        QKeySequence(Qt::CTRL | Qt::Key_S));
    DatasetDelete1 = make(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    aClonRecord = make(QStringLiteral("Клонировать запись"), {}, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    aDocument = make(QStringLiteral("Документировать"), {}, QKeySequence(Qt::CTRL | Qt::Key_D));
    aDocument->setProperty("category", QVariant());

    connect(DatasetInsert1, &QAction::triggered, this, [this] {
        if (Dataset* d = focusedDataset()) d->insert();
    });
    connect(DatasetPost1, &QAction::triggered, this, [this] {
        if (Dataset* d = focusedDataset()) d->post();
    });
    connect(DatasetDelete1, &QAction::triggered, this, [this] {
        if (Dataset* d = focusedDataset()) d->remove();
    });
    connect(aClonRecord, &QAction::triggered, this, &TkfChildForm::aClonRecordExecute);
    connect(aDocument, &QAction::triggered, this, [this] {
        if (popupGrid) DocumentGridFields(*popupGrid);
    });

    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    GridPopupMenu->addActions({DatasetInsert1, DatasetPost1, DatasetDelete1, aClonRecord});
    connect(GridPopupMenu, &QMenu::aboutToShow, this, &TkfChildForm::updateCommands);
    connect(qApp, &QApplication::focusChanged, this, &TkfChildForm::updateCommands);
}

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
    for (DataGrid* grid : findChildren<DataGrid*>()) {
        setUpGrid(*this, *grid, GridPopupMenu);
        connect(grid, &DataGrid::popupMenuAboutToShow, this, [this, grid] {
            popupGrid = grid;
            updateCommands();
        });
        if (Dataset* d = grid->dataset()) connect(d, &Dataset::stateChanged, this, &TkfChildForm::updateCommands);
        connect(grid, &DataGrid::failed, this, &TkfChildForm::reportFailure);
    }
    for (RecordNavigator* navigator : findChildren<RecordNavigator*>())
        connect(navigator, &RecordNavigator::failed, this, &TkfChildForm::reportFailure);
    updateCommands();
}

void TkfChildForm::reportFailure(const QString& message) {
    if (db.isConnectionLost()) return;   // the program asks once whether to reconnect
    if (showError) showError(message);
    else QMessageBox::warning(this, windowTitle(), message);
}

void TkfChildForm::guarded(const std::function<void()>& run) {
    try {
        run();
    } catch (const SilentAbort&) {
    } catch (const Error& failure) {
        reportFailure(failure.text);
    }
}

// Every dataset commits each post and delete at once (the datasets do so by
// design). Those with tag 0 are opened here; a user other than the
// administrator sees only the rows that the condition named after the role
// admits.
void TkfChildForm::setUpDatasets() {
    const QString roleCondition = db.roleName().toUpper() + u'$';
    for (Dataset* dataset : findChildren<Dataset*>()) {
        connect(dataset, &Dataset::fetchFailed, this, &TkfChildForm::reportFailure);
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

// The dataset of the grid that holds the keyboard focus.
Dataset* TkfChildForm::focusedDataset() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* grid = qobject_cast<DataGrid*>(w)) return isAncestorOf(grid) ? grid->dataset() : nullptr;
    return nullptr;
}

void TkfChildForm::updateCommands() {
    const Dataset* d = focusedDataset();
    const bool open = d && d->isOpen();
    const bool editing = open && d->state() != Dataset::State::Browse;
    DatasetInsert1->setEnabled(open && d->canInsert());
    DatasetPost1->setEnabled(editing && (d->canInsert() || d->canUpdate()));
    DatasetDelete1->setEnabled(open && d->canDelete() && d->rowCount() > 0);
    if (popupGrid && popupGrid->dataset()) aClonRecord->setEnabled(popupGrid->dataset()->canInsert());
}

// Copies the current record of the popup grid into a new one; the user may
// clear its keys so that the database gives new ones when it is posted.
void TkfChildForm::aClonRecordExecute() {
    if (!popupGrid || !popupGrid->dataset()) return;
    Dataset& data = *popupGrid->dataset();
    QList<std::pair<int, QVariant>> stored;
    for (int i = 0; i < data.fields().size(); ++i) {
        const FieldDef& f = data.fields()[i];
        if (f.fromQuery && !f.calculated && !f.isLookup()) stored.append({i, data.value(data.currentRow(), i)});
    }
    if (data.state() != Dataset::State::Insert) data.insert();
    for (const auto& [column, value] : stored) data.setValue(data.currentRow(), column, value);
    if (QMessageBox::question(this, QString(), QStringLiteral("Очистить ключевые поля?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        for (const QString& key : data.keyFields()) data.setValue(key, QVariant());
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
