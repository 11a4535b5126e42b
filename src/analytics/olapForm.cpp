/*
 * Ties the stored-queries dataset (fdsAnalitic) and its saved-layouts dataset (fdsShema) to a cube
 * (analysis) that is opened from the current query's SQL through fdsOLAP. When the current query
 * changes while browsing, the cube is rebuilt at once, and the layouts are re-read through a
 * single-shot timer, so a quick run through the list reads them only once it stops. A layout row
 * that becomes current or is posted applies its XML to the slice; while a layout row is being
 * edited, every change of the slice is written into its XML field. unchangedLayout keeps the slice
 * as last built, applied or saved; leaving a query whose slice differs from it asks whether to
 * save, and may move back to the shown query with returning set so the move does not start another
 * switch. Failures are passed to reportFailure.
 */
#include "olapForm.h"

#include "analysis.h"
#include "crossTableWidget.h"
#include "dataGrid.h"
#include "dataQuery.h"
#include "dataset.h"
#include "error.h"
#include "memoBinding.h"
#include "recordNavigator.h"
#include "sliceLayout.h"
#include "storedQueries.h"

#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

using namespace analytics;

// Every statement takes field values as :NAME parameters. The update sets ID from :ID but finds
// the row by :OLD_ID, so a query whose ID was changed in the grid still updates its stored row.
Dataset::Statements queryStatements() {
    return {
        .select = visibleQueriesSql(),
        .insert = QStringLiteral("INSERT INTO ANALITIC (ID, NAME, SELECT_SQL) VALUES (:ID, :NAME, :SELECT_SQL)"),
        .update = QStringLiteral("UPDATE ANALITIC SET ID = :ID, NAME = :NAME, SELECT_SQL = :SELECT_SQL WHERE ID = :OLD_ID"),
        .remove = QStringLiteral("DELETE FROM ANALITIC WHERE ID = :OLD_ID"),
        .refresh = visibleQuerySql(),
    };
}

// The database gives a new layout its ID, so a row just inserted (its ID
// still empty here) is read back as the newest layout of that name in its query.
Dataset::Statements layoutStatements() {
    // For example, if layouts 7 and 12 of the same query are both named "A" and :OLD_ID is null,
    // the refresh reads row 12.
    return {
        .select = layoutsSql(),
        .insert = QStringLiteral("INSERT INTO SHEMA (ID, ANALITIC_ID, NAME, XML) VALUES (:ID, :MAS_ID, :NAME, :XML)"),
        .update = QStringLiteral("UPDATE SHEMA SET ANALITIC_ID = :ANALITIC_ID, NAME = :NAME, XML = :XML WHERE ID = :OLD_ID"),
        .remove = QStringLiteral("DELETE FROM SHEMA WHERE ID = :OLD_ID"),
        .refresh = QStringLiteral("SELECT ID, ANALITIC_ID, NAME, XML FROM SHEMA where ANALITIC_ID = :MAS_ID and "
                                  "ID = coalesce(:OLD_ID, (select max(s.ID) from SHEMA s "
                                  "where s.ANALITIC_ID = :MAS_ID and s.NAME = :NAME))"),
    };
}

// True for a row being edited or inserted; Browse and any other state count as not editing.
bool editing(const Dataset& d) { return d.state() == Dataset::State::Edit || d.state() == Dataset::State::Insert; }

// A fixed-pitch font keeps SQL and XML columns aligned. The Monospace hint lets Qt fall back to
// another fixed-pitch font if Courier New is missing.
QFont memoFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(16);
    return font;
}

// Spreads a grid's columns over its width: number columns narrow, the rest alike.
class FitColumns final : public QObject {
public:
    // Parented to the grid, so it is destroyed with it. It watches the viewport because the
    // viewport's width is the space the columns can actually use.
    FitColumns(DataGrid& grid, QStringList narrow) : QObject(&grid), grid(grid), narrow(std::move(narrow)) {
        grid.view()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit();
        // Returning false lets the resize go on to the viewport as usual.
        return false;
    }

private:
    void fit() {
        const int width = grid.view()->viewport()->width();
        const int count = grid.columnCount();
        if (count == 0 || width <= 0) return;
        constexpr int narrowWidth = 34;
        int narrowCount = 0;
        for (int i = 0; i < count; ++i) narrowCount += narrow.contains(grid.columnAt(i).fieldName) ? 1 : 0;
        // For example, a width of 600 with 3 columns, one of them narrow, gives (600 - 34) / 2 =
        // 283 for each wide column. max(1, ...) avoids a division by zero when every column is
        // narrow, and no wide column gets less than 40.
        const int each = std::max(40, (width - narrowCount * narrowWidth) / std::max(1, count - narrowCount));
        for (int i = 0; i < count; ++i)
            grid.columnAt(i).width = narrow.contains(grid.columnAt(i).fieldName) ? narrowWidth : each;
        grid.applyColumns();
    }

    DataGrid& grid;
    QStringList narrow;
};

} // namespace

// createDatasets must run first, because the grids, navigator and memo bindings built afterwards
// take the datasets. connectLists creates layoutsTimer, which queryChanged starts.
TfrmOlap::TfrmOlap(Database& db, QWidget* parent) : TkfChildForm(db, parent) {
    setObjectName(QStringLiteral("frmOlap"));
    analysis = new Analysis(this);
    createDatasets();
    createLeftPanel();
    createPages();
    createMenus();
    connectLists();
    statusBar();
    setUpWindow();
    pages->setCurrentIndex(0);
}

TfrmOlap::~TfrmOlap() = default;

void TfrmOlap::createDatasets() {
    fdsAnalitic = new Dataset(database(), QStringLiteral("fdsAnalitic"), this);
    fdsAnalitic->setStatements(queryStatements());
    fdsAnalitic->setGenerator(QStringLiteral("GEN_ANALITIC_ID"), QStringLiteral("ID"));
    fdsAnalitic->field(QStringLiteral("ID")).label = QStringLiteral("№");
    fdsAnalitic->field(QStringLiteral("NAME")).label = QStringLiteral("Название");
    fdsAnalitic->field(QStringLiteral("SELECT_SQL")).label = QStringLiteral("Текст запроса");

    fdsShema = new Dataset(database(), QStringLiteral("fdsShema"), this);
    fdsShema->setTag(1);   // read by the window once the current query has settled
    fdsShema->setStatements(layoutStatements());
    // ID is the key field of the layouts dataset.
    fdsShema->setKeyFields({QStringLiteral("ID")});
    fdsShema->setRefreshMasterOnPost(false);
    fdsShema->field(QStringLiteral("NAME")).required = true;
    fdsShema->field(QStringLiteral("ID")).label = QStringLiteral("№");
    fdsShema->field(QStringLiteral("ANALITIC_ID")).label = QStringLiteral("№ запроса");
    fdsShema->field(QStringLiteral("NAME")).label = QStringLiteral("Название");
    fdsShema->field(QStringLiteral("XML")).label = QStringLiteral("Расположение полей");
    // A new layout row takes the current query's ID, so it belongs to the query shown.
    fdsShema->setNewRowHandler([this](Dataset& d, int row) {
        d.setCalculated(row, QStringLiteral("ANALITIC_ID"), fdsAnalitic->value(QStringLiteral("ID")));
    });
    // Whatever posts a layout row (the grid, the commands, a move), it stores
    // the slice's layout: the row carries it from its first edit on.
    fdsShema->setCalcHandler([this](Dataset& d, int row) {
        // Only the current row, and only while it is being edited or inserted, receives the
        // slice's layout.
        if (editing(d) && row == d.currentRow())
            d.setCalculated(row, QStringLiteral("XML"), analysis->layout());
    });

    // Holds the current query's statement; rebuildCube sets the statement and opens the cube from
    // it.
    fdsOLAP = new DataQuery(database(), this);
}

void TfrmOlap::createLeftPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Данные"), this);
    panel->setObjectName(QStringLiteral("dataPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    auto* lists = new QSplitter(Qt::Vertical, panel);
    lists->setObjectName(QStringLiteral("listsSplitter"));
    panelLayout->addWidget(lists);

    // Puts a grid in a titled box in the vertical splitter and binds it to the dataset. The grid
    // pointer member is assigned through the reference.
    auto framed = [&](const QString& title, const QString& name, DataGrid*& grid, Dataset* data) {
        auto* box = new QGroupBox(title, lists);
        box->setObjectName(name);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(2, 2, 2, 2);
        grid = new DataGrid(box);
        layout->addWidget(grid);
        grid->setDataset(data);
        lists->addWidget(box);
    };
    framed(QStringLiteral("Запрос"), QStringLiteral("queriesBox"), queriesGrid, fdsAnalitic);
    framed(QStringLiteral("Схема"), QStringLiteral("layoutsBox"), layoutsGrid, fdsShema);
    queriesGrid->setObjectName(QStringLiteral("queriesGrid"));
    layoutsGrid->setObjectName(QStringLiteral("layoutsGrid"));
    queriesGrid->setColumns({{.fieldName = QStringLiteral("ID")},
                             {.fieldName = QStringLiteral("NAME")},
                             {.fieldName = QStringLiteral("SELECT_SQL")}});
    layoutsGrid->setColumns({{.fieldName = QStringLiteral("ID")},
                             {.fieldName = QStringLiteral("ANALITIC_ID")},
                             {.fieldName = QStringLiteral("NAME")},
                             {.fieldName = QStringLiteral("XML")}});
    // Both FitColumns objects are parented to their grids, so the unkept pointers are not lost.
    new FitColumns(*queriesGrid, {QStringLiteral("ID")});
    new FitColumns(*layoutsGrid, {QStringLiteral("ID"), QStringLiteral("ANALITIC_ID")});

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("mainSplitter"));
    split->addWidget(panel);
    pages = new QTabWidget(split);
    pages->setObjectName(QStringLiteral("pages"));
    split->addWidget(pages);
    // The pages side takes any extra width; the splitter starts the data panel at 241 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({241, 1000});
    panel->setMinimumWidth(120);
    setCentralWidget(split);
}

void TfrmOlap::createPages() {
    sliceGrid = new CrossTableWidget(*analysis, pages);
    sliceGrid->setErrorHandler([this](const QString& message) { reportFailure(message); });
    pages->addTab(sliceGrid, QStringLiteral("Кросс-таблица"));

    auto* sqlPage = new QWidget(pages);
    sqlPage->setObjectName(QStringLiteral("sqlPage"));
    auto* layout = new QVBoxLayout(sqlPage);
    layout->setContentsMargins(2, 2, 2, 2);
    queryNavigator = new RecordNavigator(*fdsAnalitic, sqlPage);
    queryNavigator->setObjectName(QStringLiteral("queryNavigator"));
    using B = RecordNavigator::Button;
    // Moving, adding, deleting and refreshing queries are hidden here; the queries list on the
    // left moves the row.
    for (B b : {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Refresh}) queryNavigator->button(b)->hide();
    queryNavigator->setMaximumWidth(120);
    layout->addWidget(queryNavigator);
    auto* memos = new QSplitter(Qt::Vertical, sqlPage);
    sqlMemo = new QPlainTextEdit(memos);
    sqlMemo->setObjectName(QStringLiteral("sqlMemo"));
    xmlMemo = new QPlainTextEdit(memos);
    xmlMemo->setObjectName(QStringLiteral("xmlMemo"));
    for (QPlainTextEdit* memo : {sqlMemo, xmlMemo}) {
        memo->setFont(memoFont());
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memos->addWidget(memo);
    }
    memos->setStretchFactor(1, 1);
    memos->setSizes({172, 400});
    layout->addWidget(memos, 1);
    pages->addTab(sqlPage, QStringLiteral("SQL-запрос"));

    auto report = [this](const QString& message) { reportFailure(message); };
    (new MemoBinding(*sqlMemo, *fdsAnalitic, QStringLiteral("SELECT_SQL")))->setErrorHandler(report);
    (new MemoBinding(*xmlMemo, *fdsShema, QStringLiteral("XML")))->setErrorHandler(report);
    connect(queryNavigator, &RecordNavigator::editRequested, this, [this] { sqlMemo->setFocus(); });
}

void TfrmOlap::createMenus() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Аналитика"));
    menu->setObjectName(QStringLiteral("miOlap"));
    menu->setProperty("groupIndex", 3);
    aRefresh = menu->addAction(QStringLiteral("Обновить данные"), this, [this] { guarded([this] { refreshData(); }); });
    aRefresh->setShortcut(Qt::Key_F5);
    aRefresh->setStatusTip(QStringLiteral("Выполнить запрос заново, сохранив расположение полей"));
    aSaveLayout = menu->addAction(QStringLiteral("Сохранить схему"), this, [this] { guarded([this] { saveLayout(); }); });
    aSaveLayout->setStatusTip(QStringLiteral("Записать текущее расположение полей в выбранную схему"));
    for (QAction* a : {aRefresh, aSaveLayout}) {
        // With this context the shortcuts, F5 among them, work only while focus is inside this
        // window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

void TfrmOlap::connectLists() {
    // start() restarts the running timer, so readLayouts runs layoutsDelayMs after the last query
    // change. Moving through five queries 100 ms apart reads layouts once.
    layoutsTimer = new QTimer(this);
    layoutsTimer->setSingleShot(true);
    layoutsTimer->setInterval(layoutsDelayMs);
    connect(layoutsTimer, &QTimer::timeout, this, &TfrmOlap::readLayouts);

    connect(fdsAnalitic, &Dataset::currentRowChanged, this, &TfrmOlap::queryChanged);
    // Posting the current query runs queryChanged again, so edited SQL rebuilds the cube. Posts of
    // other rows are ignored.
    connect(fdsAnalitic, &Dataset::posted, this, [this](int row) {
        if (row == fdsAnalitic->currentRow()) queryChanged();
    });
    connect(fdsShema, &Dataset::currentRowChanged, this, &TfrmOlap::layoutChanged);
    // A posted layout is applied to the slice, just as a layout row that becomes current is.
    connect(fdsShema, &Dataset::posted, this, &TfrmOlap::layoutChanged);
    // A layout row waiting for its post follows the slice as it changes.
    connect(analysis, &Analysis::tableChanged, this, &TfrmOlap::keepLayoutInRow);
    // A re-read put off while a layout was being typed happens when it is done.
    connect(fdsShema, &Dataset::stateChanged, this, [this](Dataset::State state) {
        // "pending" is set by readLayouts when it was skipped because a layout row was being
        // edited.
        if (state == Dataset::State::Browse && layoutsTimer->property("pending").toBool()) layoutsTimer->start();
    });
}

QString TfrmOlap::queryName() const { return fdsAnalitic->value(QStringLiteral("NAME")).toString(); }

// The current query changed while browsing: what was typed in the layouts
// list is stored first (with the slice it was made for), the cube is built
// at once, and the layouts are read once the query has settled.
void TfrmOlap::queryChanged() {
    // Nothing happens while the query itself is being edited, or while returnToShownQuery is
    // moving the row back.
    if (fdsAnalitic->state() != Dataset::State::Browse || returning) return;
    // An unposted layout row is posted before the query changes. If the post fails, the edit is
    // cancelled so the switch can go on.
    if (editing(*fdsShema)) {
        try {
            fdsShema->post();
        } catch (const Error& failure) {
            reportFailure(failure.text);
            fdsShema->cancel();
        }
    } else if (fdsAnalitic->value(QStringLiteral("ID")) != shownQuery) {
        const LayoutChoice choice = settleChangedLayout();
        if (choice != LayoutChoice::Leave) {
            // Back to the query shown, once the list that moved has finished its own move.
            QTimer::singleShot(0, this, [this, choice] {
                returnToShownQuery();
                // The new row takes the layout; the user names it in the list and posts it.
                if (choice == LayoutChoice::SaveAsNew) {
                    fdsShema->append();
                    layoutsGrid->setFocus();
                }
            });
            return;
        }
    }
    // shownQuery is set before the rebuild, so a later switch compares against this query.
    shownQuery = fdsAnalitic->value(QStringLiteral("ID"));
    // The layouts dataset reads by MAS_ID, which takes effect only when readLayouts reopens it.
    fdsShema->setParam(QStringLiteral("MAS_ID"), fdsAnalitic->value(QStringLiteral("ID")));
    rebuildCube();
    layoutsTimer->start();
}

// The slice was rearranged since it was last applied or saved: before
// another query's cube replaces it, the user may save it into the current
// layout, or keep it for a new layout (staying on its query), or let it go.
TfrmOlap::LayoutChoice TfrmOlap::settleChangedLayout() {
    // Without an open cube, or with a slice equal to its baseline, there is nothing to lose and no
    // question is asked.
    if (!analysis->isOpen() || analysis->layout() == unchangedLayout) return LayoutChoice::Leave;
    const bool hasLayout = fdsShema->isOpen() && fdsShema->currentRow() >= 0;
    const QString question =
        hasLayout ? QStringLiteral("Расположение полей изменено. Сохранить изменения схемы «%1»?")
                        .arg(fdsShema->value(QStringLiteral("NAME")).toString())
                  : QStringLiteral("Расположение полей изменено и не сохранено. Сохранить его как новую схему?");
    const auto answer = QMessageBox::question(this, windowTitle(), question,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No) return LayoutChoice::Leave;
    // Cancel, or closing the box, returns Stay.
    if (answer != QMessageBox::Yes) return LayoutChoice::Stay;
    // With no layout row, Yes means a new row is appended once queryChanged has moved back.
    if (!hasLayout) return LayoutChoice::SaveAsNew;
    try {
        // saveLayout throws on an empty layouts list or a refused post. In that case the edit is
        // cancelled and the user stays on the shown query.
        saveLayout();
        return LayoutChoice::Leave;
    } catch (const Error& failure) {
        reportFailure(failure.text);
        fdsShema->cancel();
        return LayoutChoice::Stay;
    }
}

void TfrmOlap::returnToShownQuery() {
    // If the shown query is no longer in the list, the row stays where it moved.
    const int row = fdsAnalitic->locate(QStringLiteral("ID"), shownQuery);
    if (row < 0) return;
    // returning is set around the move, so queryChanged, which the row change triggers, returns at
    // once.
    returning = true;
    fdsAnalitic->setCurrentRow(row);
    returning = false;
}

void TfrmOlap::rebuildCube() {
    const QString sql = fdsAnalitic->value(QStringLiteral("SELECT_SQL")).toString();
    if (sql.trimmed().isEmpty()) return;   // the cube stays as it was
    fdsOLAP->setStatement(sql);
    analysis->setCaption(queryName());
    try {
        // When opening fails, the failure is reported and the baseline below is still taken from
        // the cube as it then stands.
        analysis->open(*fdsOLAP);
    } catch (const Error& failure) {
        reportFailure(failure.text);
    }
    // This is the baseline that settleChangedLayout compares against.
    unchangedLayout = analysis->layout();
}

void TfrmOlap::readLayouts() {
    // Reopening would drop the row being edited, so the re-read waits for the stateChanged handler
    // to restart the timer.
    if (editing(*fdsShema)) {
        layoutsTimer->setProperty("pending", true);
        return;
    }
    layoutsTimer->setProperty("pending", false);
    guarded([this] {
        // Closing and opening again re-reads the layouts with the MAS_ID parameter set in
        // queryChanged.
        fdsShema->close();
        fdsShema->open();
    });
}

void TfrmOlap::layoutChanged() {
    // While a layout row is being edited, the slice fills the row rather than the row reshaping
    // the slice.
    if (fdsShema->state() == Dataset::State::Browse) applyCurrentLayout();
}

void TfrmOlap::applyCurrentLayout() {
    if (fdsShema->currentRow() < 0 || !analysis->isOpen()) return;
    const QString xml = fdsShema->value(QStringLiteral("XML")).toString();
    if (xml.trimmed().isEmpty()) return;
    QStringList dropped;
    // The layout is applied only when it differs, but the baseline and caption below are updated
    // either way. That is how a saved layout becomes the new baseline after its post.
    if (xml != analysis->layout()) {
        try {
            dropped = analysis->applyLayout(xml);
        } catch (const Error& failure) {
            reportFailure(failure.text);
            return;
        }
    }
    unchangedLayout = analysis->layout();
    // For example, a query "Sales" with a layout "By region" gives the caption "Sales - By
    // region".
    analysis->setCaption(queryName() + QStringLiteral(" - ") + fdsShema->value(QStringLiteral("NAME")).toString());
    if (!dropped.isEmpty()) reportFailure(droppedFieldsMessage(dropped));
}

void TfrmOlap::keepLayoutInRow() {
    const int row = fdsShema->currentRow();
    if (!editing(*fdsShema) || row < 0) return;
    // Runs on each slice change, so the XML of the row being edited always matches the slice.
    fdsShema->setCalculated(row, QStringLiteral("XML"), analysis->layout());
}

void TfrmOlap::refreshData() {
    // rebuildCube resets the baseline to the fresh cube, so the old baseline is put back and a
    // refresh does not count as saving the slice. An applyLayout failure goes on to the caller.
    const QString kept = analysis->layout(), unchanged = unchangedLayout;
    rebuildCube();
    if (!analysis->isOpen()) return;
    unchangedLayout = unchanged;
    const QStringList dropped = analysis->applyLayout(kept);
    if (!dropped.isEmpty()) reportFailure(droppedFieldsMessage(dropped));
}

void TfrmOlap::saveLayout() {
    // The menu runs this through guarded, and settleChangedLayout catches the error itself.
    if (fdsShema->currentRow() < 0) throw Error(QStringLiteral("Выберите схему или добавьте новую в списке «Схема»."));
    fdsShema->setValue(QStringLiteral("XML"), analysis->layout());
    // The posted signal runs layoutChanged, which finds the XML equal to the slice and records it
    // as unchangedLayout.
    fdsShema->post();
}

} // namespace tav
