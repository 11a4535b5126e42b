// The detail panel of the persons window: the boxes the person owns with
// their renters, the person's cars and payments.
#include "member.h"

#include "dataGrid.h"
#include "dataGridAccess.h"
#include "dataset.h"
#include "recordNavigator.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tav {

namespace {

DataGrid* makeGrid(QWidget* parent, const char* name, Dataset* data) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataset(data);
    return grid;
}

QVBoxLayout* tightLayout(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

void TfrmMember::createDetailPanel() {
    DBGridEh1->setRowDetailHeight(DetailHeight);
    DBGridEh1->setRowDetailEnabled(true);
    DBGridEh1->setRowDetailResizable(true);   // the nested renters panel may need more room
    QWidget* panel = DBGridEh1->rowDetailPanel();
    PageControl1 = new QTabWidget(panel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tightLayout(panel)->addWidget(PageControl1);
    PageControl1->addTab(createOwnershipTab(), QStringLiteral("Владение"));
    PageControl1->addTab(createCarsTab(), QStringLiteral("Автомобили"));
    PageControl1->addTab(createPaymentsTab(), QStringLiteral("Платежи"));
    PageControl1->setCurrentIndex(2);
}

QWidget* TfrmMember::createOwnershipTab() {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("tsOwner"));
    DBGridEh2 = makeGrid(page, "DBGridEh2", fdsBoxOwner);
    tightLayout(page)->addWidget(DBGridEh2);
    DBGridEh2->setColumns({
        {.fieldName = QStringLiteral("ID"), .width = 70, .footer = GridColumn::Footer::Count},
        {.fieldName = QStringLiteral("COMMENT"), .width = 200},
        {.fieldName = QStringLiteral("PROP_DATE"), .caption = QStringLiteral("Собственность|дата"), .width = 100},
        {.fieldName = QStringLiteral("HISTORY"), .width = 200},
        {.fieldName = QStringLiteral("PROPERTY"), .caption = QStringLiteral("Собственность|оформлена"), .width = 100,
         .alignment = Qt::AlignCenter, .checkBox = true},
    });
    DBGridEh2->view()->horizontalHeader()->setStretchLastSection(true);

    // The renters of the current box, in a panel of its own under the box.
    DBGridEh2->setRowDetailHeight(120);
    DBGridEh2->setRowDetailEnabled(true);
    DBGridEh2->beforeRowDetailShown = [] { return true; };
    QWidget* inner = DBGridEh2->rowDetailPanel();
    QVBoxLayout* layout = tightLayout(inner);
    DBNavigator1 = new RecordNavigator(*fdsRenters, inner);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1);
    DBGridEh3 = makeGrid(inner, "DBGridEh3", fdsRenters);
    layout->addWidget(DBGridEh3, 1);
    DBGridEh3->setColumns({
        {.fieldName = QStringLiteral("RENTFIO"), .width = 250},
        {.fieldName = QStringLiteral("BOX_ID"), .width = 70},
        {.fieldName = QStringLiteral("MEMBER_ID"), .width = 70},
    });
    return page;
}

QWidget* TfrmMember::createCarsTab() {
    DBGridEh4 = makeGrid(PageControl1, "DBGridEh4", fdsCar);
    using F = GridColumn::Footer;
    DBGridEh4->setColumns({
        {.fieldName = QStringLiteral("GOS_NUMBER"), .width = 100},
        {.fieldName = QStringLiteral("MARK"), .width = 120},
        {.fieldName = QStringLiteral("MODEL"), .width = 120},
        {.fieldName = QStringLiteral("MADE_YEAR"), .width = 90},
        {.fieldName = QStringLiteral("COLOR"), .width = 90},
        {.fieldName = QStringLiteral("ACTUAL"), .width = 70, .alignment = Qt::AlignCenter, .checkBox = true},
        {.fieldName = QStringLiteral("OUT_DOOR"), .width = 70, .alignment = Qt::AlignCenter, .checkBox = true},
        {.fieldName = QStringLiteral("PERSIST_OUT_DOOR"), .width = 80, .alignment = Qt::AlignCenter, .checkBox = true},
        {.fieldName = QStringLiteral("V"), .width = 90, .footer = F::Sum},
        {.fieldName = QStringLiteral("POWER"), .width = 90, .footer = F::Sum},
        {.fieldName = QStringLiteral("FUEL"), .width = 70},
        {.fieldName = QStringLiteral("COMMENT"), .width = 200, .editButton = true,
         .onEditButton = [](DataGrid& grid, GridColumn& column) { ShowFieldEditor(grid, column); }},
    });
    return DBGridEh4;
}

QWidget* TfrmMember::createPaymentsTab() {
    pmAmount = new QMenu(this);
    pmAmount->setObjectName(QStringLiteral("pmAmount"));
    pmAmount->addAction(aAmountRecalc);

    DBGridEh5 = makeGrid(PageControl1, "DBGridEh5", fdsPaym);
    const QFontMetrics metrics(font());
    const int stampWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00 AM")) + 16;
    using F = GridColumn::Footer;
    DBGridEh5->setColumns({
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
    DBGridEh5->view()->horizontalHeader()->setStretchLastSection(true);
    return DBGridEh5;
}

} // namespace tav
