// The detail panel of the persons window: the boxes the person owns with
// their renters, the person's cars and payments.
#include "member.h"

#include "carFuel.h"
#include "dataGrid.h"
#include "dataGridAccess.h"
#include "dataset.h"
#include "recordNavigator.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tav {

namespace {

// The grid is named and bound to its dataset before the caller gives it columns.
DataGrid* makeGrid(QWidget* parent, const char* name, Dataset* data) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataset(data);
    return grid;
}

// The layout is installed on `owner` by its constructor, and zero margins and spacing let the
// grids fill their panels edge to edge.
QVBoxLayout* tightLayout(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The grid's row detail panel hosts the tabs. Precondition: personsGrid, the box, renter, car and
// payment datasets, and the aAmountRecalc and aPKO commands must already exist, since the tabs use
// them. detailTabs is created before the pages because each page is parented to it.
void TfrmMember::createDetailPanel() {
    personsGrid->setRowDetailHeight(DetailHeight);
    personsGrid->setRowDetailEnabled(true);
    personsGrid->setRowDetailResizable(true);   // the nested renters panel may need more room
    QWidget* panel = personsGrid->rowDetailPanel();
    detailTabs = new QTabWidget(panel);
    detailTabs->setObjectName(QStringLiteral("PageControl1"));
    tightLayout(panel)->addWidget(detailTabs);
    detailTabs->addTab(createOwnershipTab(), QStringLiteral("Владение"));
    detailTabs->addTab(createCarsTab(), QStringLiteral("Автомобили"));
    detailTabs->addTab(createPaymentsTab(), QStringLiteral("Платежи"));
    // Opens on "Платежи", the third tab added.
    detailTabs->setCurrentIndex(2);
}

// The person's boxes, each with a nested panel that shows its renters.
QWidget* TfrmMember::createOwnershipTab() {
    auto* page = new QWidget(detailTabs);
    page->setObjectName(QStringLiteral("tsOwner"));
    ownedBoxesGrid = makeGrid(page, "DBGridEh2", fdsBoxOwner);
    tightLayout(page)->addWidget(ownedBoxesGrid);
    // The tab's update does not write the history and the registration flag
    // (the boxes window edits them), so here they are only shown.
    ownedBoxesGrid->setColumns({
        {.fieldName = QStringLiteral("ID"), .width = 70, .footer = GridColumn::Footer::Count},
        {.fieldName = QStringLiteral("COMMENT"), .width = 200},
        {.fieldName = QStringLiteral("PROP_DATE"), .caption = QStringLiteral("Собственность|дата"), .width = 100},
        {.fieldName = QStringLiteral("HISTORY"), .width = 200, .readOnly = true},
        {.fieldName = QStringLiteral("PROPERTY"), .caption = QStringLiteral("Собственность|оформлена"), .width = 100,
         .readOnly = true, .alignment = Qt::AlignCenter, .checkBox = true},
    });
    // The last column takes the grid's leftover width.
    ownedBoxesGrid->view()->horizontalHeader()->setStretchLastSection(true);

    // The renters of the current box, in a panel of its own under the box.
    ownedBoxesGrid->setRowDetailHeight(120);
    ownedBoxesGrid->setRowDetailEnabled(true);
    // The callback answers true for every box row.
    ownedBoxesGrid->beforeRowDetailShown = [] { return true; };
    QWidget* inner = ownedBoxesGrid->rowDetailPanel();
    QVBoxLayout* layout = tightLayout(inner);
    // The navigator and the renters grid work on the same renters dataset, and the stretch factor
    // 1 gives the grid all the height the navigator leaves.
    rentersNavigator = new RecordNavigator(*fdsRenters, inner);
    rentersNavigator->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(rentersNavigator);
    rentersGrid = makeGrid(inner, "DBGridEh3", fdsRenters);
    layout->addWidget(rentersGrid, 1);
    rentersGrid->setColumns({
        {.fieldName = QStringLiteral("RENTFIO"), .width = 250},
        {.fieldName = QStringLiteral("BOX_ID"), .caption = QStringLiteral("Бокс"), .width = 70},
        {.fieldName = QStringLiteral("MEMBER_ID"), .caption = QStringLiteral("№ персоны"), .width = 80},
    });
    return page;
}

// The cars grid is itself the tab page, with no tool bar. FUEL shows fuelWords() in its pick list
// and stores the matching fuelCodes(). The COMMENT column's button opens the field editor.
QWidget* TfrmMember::createCarsTab() {
    carsGrid = makeGrid(detailTabs, "DBGridEh4", fdsCar);
    using F = GridColumn::Footer;
    carsGrid->setColumns({
        {.fieldName = QStringLiteral("GOS_NUMBER"), .width = 100},
        {.fieldName = QStringLiteral("MARK"), .width = 120},
        {.fieldName = QStringLiteral("MODEL"), .width = 120},
        {.fieldName = QStringLiteral("MADE_YEAR"), .width = 90},
        {.fieldName = QStringLiteral("COLOR"), .width = 90},
        {.fieldName = QStringLiteral("ACTUAL"), .caption = QStringLiteral("Автомобиль|в наличии"), .width = 80,
         .alignment = Qt::AlignCenter, .checkBox = true},
        {.fieldName = QStringLiteral("OUT_DOOR"), .width = 70, .alignment = Qt::AlignCenter, .checkBox = true},
        {.fieldName = QStringLiteral("PERSIST_OUT_DOOR"), .width = 80, .alignment = Qt::AlignCenter, .checkBox = true},
        {.fieldName = QStringLiteral("V"), .width = 90, .footer = F::Sum},
        {.fieldName = QStringLiteral("POWER"), .width = 90, .footer = F::Sum},
        {.fieldName = QStringLiteral("FUEL"), .width = 90, .pickList = fuelWords(), .keyList = fuelCodes()},
        {.fieldName = QStringLiteral("COMMENT"), .width = 200, .editButton = true,
         .onEditButton = [](DataGrid& grid, GridColumn& column) { ShowFieldEditor(grid, column); }},
    });
    return carsGrid;
}

// Creates pmAmount here and fills it with aAmountRecalc, so that command must exist before this
// runs. The menu pops up on the AMOUNT column.
QWidget* TfrmMember::createPaymentsTab() {
    pmAmount = new QMenu(this);
    pmAmount->setObjectName(QStringLiteral("pmAmount"));
    pmAmount->addAction(aAmountRecalc);

    // The tab's toolbar carries the cash receipt order of the current payment.
    auto* page = new QWidget(detailTabs);
    page->setObjectName(QStringLiteral("tsPayments"));
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("ToolBar2"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(aPKO);
    paymentsGrid = makeGrid(page, "DBGridEh5", fdsPaym);
    QVBoxLayout* layout = tightLayout(page);
    layout->addWidget(bar);
    layout->addWidget(paymentsGrid, 1);
    const QFontMetrics metrics(font());
    // The column fits a sample date and time in the form's font, plus 16 pixels. Example: a
    // 120-pixel sample gives a 136-pixel column.
    const int stampWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00 AM")) + 16;
    using F = GridColumn::Footer;
    // Footers count the payments under STAMP and sum the amounts under AMOUNT. The previous
    // counter, the previous date and the difference are only shown.
    paymentsGrid->setColumns({
        {.fieldName = QStringLiteral("STAMP"), .width = stampWidth, .footer = F::Count},
        {.fieldName = QStringLiteral("AMOUNT"), .width = 90, .popupMenu = pmAmount, .footer = F::Sum},
        {.fieldName = QStringLiteral("TARIF"), .width = 60},
        {.fieldName = QStringLiteral("DOC"), .caption = QStringLiteral("Документ"), .width = 180},
        {.fieldName = QStringLiteral("BOX_ID"), .width = 60},
        {.fieldName = QStringLiteral("PAYNAME"), .width = 140},
        {.fieldName = QStringLiteral("INFO"), .width = 150},
        {.fieldName = QStringLiteral("Y"), .width = 50},
        {.fieldName = QStringLiteral("COUNTER"), .width = 80},
        {.fieldName = QStringLiteral("OLD_COUNTER"), .width = 80, .readOnly = true},
        {.fieldName = QStringLiteral("OLD_DATE"), .width = 80, .readOnly = true},
        {.fieldName = QStringLiteral("DIFFCOUNTER"), .width = 80, .readOnly = true},
        {.fieldName = QStringLiteral("N"), .width = 60},
    });
    paymentsGrid->view()->horizontalHeader()->setStretchLastSection(true);
    return page;
}

} // namespace tav
