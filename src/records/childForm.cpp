#include "childForm.h"

#include "childFormGrids.h"
#include "dataGrid.h"
#include "dataGridAccess.h"
#include "database.h"
#include "dataset.h"
#include "error.h"
#include "pendingEdits.h"
#include "recordNavigator.h"
#include "programSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace tav {

namespace {

TkfChildForm::RecordHistory& recordHistory() {
    static TkfChildForm::RecordHistory provider;
    return provider;
}

} // namespace

void TkfChildForm::setRecordHistory(RecordHistory provider) { recordHistory() = std::move(provider); }

TkfChildForm::TkfChildForm(Database& database, QWidget* parent)
    : QMainWindow(parent), db(database), pending(new PendingEdits(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    createCommands();
}

// The children go after this destructor: nothing they do on their way out
// (a focused editor giving up the focus) may reach this half-destroyed
// window, and no cell editor is left to write into a dataset already gone.
TkfChildForm::~TkfChildForm() {
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
    for (DataGrid* grid : findChildren<DataGrid*>()) grid->cancelEdit();
}

QAction* TkfChildForm::makeCommand(const QString& text, const QString& hint, const QKeySequence& keys,
                                   const std::function<void()>& run) {
    auto* a = new QAction(text, this);
    a->setStatusTip(hint);
    a->setToolTip(hint.isEmpty() ? QString(text).remove(u'&') : hint);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setProperty("category", QStringLiteral("Dataset"));
    addAction(a);
    connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
    return a;
}

void TkfChildForm::createCommands() {
    auto onFocused = [this](void (Dataset::*act)()) {
        return [this, act] {
            if (Dataset* d = focusedDataset()) (d->*act)();
        };
    };
    DatasetInsert1 = makeCommand(QStringLiteral("&Вставить запись"), QStringLiteral("Вставить новую запись"),
                                 Qt::Key_Insert, onFocused(&Dataset::insert));
    DatasetPost1 = makeCommand(QStringLiteral("Подтвердить"), QStringLiteral("Подтвержить изменения данных"),
                               QKeySequence(Qt::CTRL | Qt::Key_S), onFocused(&Dataset::post));
    DatasetDelete1 = makeCommand(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), onFocused(&Dataset::remove));
    aClonRecord = makeCommand(QStringLiteral("Клонировать запись"), {}, QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                              [this] { aClonRecordExecute(); });
    aDocument = makeCommand(QStringLiteral("Документировать"), {}, QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        if (popupGrid) DocumentGridFields(*popupGrid);
    });
    aDocument->setProperty("category", QVariant());
    aHistory = makeCommand(QStringLiteral("История изменений"), QStringLiteral("Кто и когда менял эту запись"), {},
                           [this] {
                               if (popupGrid && popupGrid->dataset() && recordHistory().show)
                                   recordHistory().show(this, *popupGrid->dataset());
                           });
    aHistory->setProperty("category", QVariant());

    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    GridPopupMenu->addActions({DatasetInsert1, DatasetPost1, DatasetDelete1, aClonRecord});
    GridPopupMenu->addSeparator();
    GridPopupMenu->addAction(aHistory);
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
    setUpNavigators();
    updateCommands();
}

// A navigator over a grid's dataset goes through the rows as the grid shows
// them, and writes what a cell editor holds before it acts.
void TkfChildForm::setUpNavigators() {
    const QList<DataGrid*> grids = findChildren<DataGrid*>();
    for (RecordNavigator* navigator : findChildren<RecordNavigator*>()) {
        connect(navigator, &RecordNavigator::failed, this, &TkfChildForm::reportFailure);
        navigator->beforeAction = [this] {
            QString refusal;
            if (commitCellEditors(refusal)) return true;
            reportFailure(refusal);
            return false;
        };
        DataGrid* shown = nullptr;
        for (DataGrid* grid : grids)
            if (grid->dataset() == &navigator->dataset() &&
                (!shown || grid->parentWidget() == navigator->parentWidget()))
                shown = grid;
        if (shown) followGridOrder(*navigator, *shown);
    }
}

void TkfChildForm::reportFailure(const QString& message) {
    if (db.isConnectionLost()) return;   // the program asks once whether to reconnect
    if (showError) showError(message);
    else QMessageBox::warning(this, windowTitle(), message);
}

void TkfChildForm::guarded(const std::function<void()>& run) {
    try {
        QString refusal;
        if (!commitCellEditors(refusal)) {
            reportFailure(refusal);
            return;
        }
        run();
    } catch (const SilentAbort&) {
    } catch (const Error& failure) {
        reportFailure(failure.text);
    }
}

bool TkfChildForm::commitCellEditors(QString& refusal) {
    for (DataGrid* grid : findChildren<DataGrid*>())
        if (!grid->commitEdit(refusal)) return false;   // the editor keeps the focus and the text
    return true;
}

bool TkfChildForm::finishEditing() {
    QString refusal;
    const Dataset* refusedIn = nullptr;
    bool refused = !commitCellEditors(refusal);
    if (!refused)
        if (const std::optional<PendingEdits::Refusal> r = pending->postAll()) {
            refused = true;
            refusal = r->message;
            refusedIn = r->dataset;
        }
    if (!refused) return true;
    const auto answer = QMessageBox::question(
        this, windowTitle(), QStringLiteral("Изменения не сохранены:\n%1\n\nЗакрыть без них?").arg(refusal),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        for (DataGrid* grid : findChildren<DataGrid*>()) grid->cancelEdit();
        pending->cancelAll();
        return true;
    }
    showRefusedRow(refusedIn);
    return false;
}

// The user stays to mend the refused row: its grid takes the focus.
void TkfChildForm::showRefusedRow(const Dataset* dataset) {
    if (!dataset) return;
    for (DataGrid* grid : findChildren<DataGrid*>())
        if (grid->dataset() == dataset && grid->isVisible()) {
            grid->setFocus();
            return;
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
        pending->watch(*dataset);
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

// The grid that holds the keyboard focus (its cell editor may hold it), and its dataset.
DataGrid* TkfChildForm::focusedGrid() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* grid = qobject_cast<DataGrid*>(w)) return isAncestorOf(grid) ? grid : nullptr;
    return nullptr;
}

Dataset* TkfChildForm::focusedDataset() const {
    const DataGrid* grid = focusedGrid();
    return grid ? grid->dataset() : nullptr;
}

// Text typed into an open cell editor counts as an edit: Ctrl+S posts it.
void TkfChildForm::updateCommands() {
    const Dataset* d = focusedDataset();
    const bool open = d && d->isOpen();
    const bool editing = open && (d->state() != Dataset::State::Browse || focusedGrid()->hasOpenEditor());
    DatasetInsert1->setEnabled(open && d->canInsert());
    DatasetPost1->setEnabled(editing && (d->canInsert() || d->canUpdate()));
    DatasetDelete1->setEnabled(open && d->canDelete() && d->rowCount() > 0);
    if (popupGrid && popupGrid->dataset()) aClonRecord->setEnabled(popupGrid->dataset()->canInsert());
    // A stored record has a history: not a new one, nor one being edited.
    const RecordHistory& history = recordHistory();
    const Dataset* shown = popupGrid ? popupGrid->dataset() : nullptr;
    aHistory->setVisible(bool(history.show));
    aHistory->setEnabled(history.covers && shown && shown->state() == Dataset::State::Browse &&
                         shown->currentRow() >= 0 && history.covers(*shown));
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

// What was typed is posted first; a refused post lets the user stay.
void TkfChildForm::closeEvent(QCloseEvent* event) {
    if (!finishEditing()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (command) {
        command->setChecked(false);
        if (settingsOpen())
            settings().writeFlag(command->property("category").toString(), command->text().remove(u'&'), false);
    }
    event->accept();   // always destroyed, never just hidden
}

} // namespace tav
