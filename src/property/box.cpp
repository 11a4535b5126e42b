/*
 * Builds the boxes window. It has seven datasets and a boxes grid bound to fdsBox. A tab set in
 * that grid's row detail panel holds the payments grid and the renters grid. The constructor's
 * order matters: createDatasets makes every dataset the grids bind to, createBoxGrid makes
 * boxesGrid and turns on its detail panel, and createDetailPanel fills that panel, so it needs
 * boxesGrid to exist. fdsPay_ and fdsRenters take fdsBox as master, and the name columns of all
 * three come from lookups into fdsFIO, fdsPaykind, fdsCategory and fdsBR.
 */
#include "box.h"

#include "dataGrid.h"
#include "dataGridAccess.h"
#include "dataset.h"
#include "error.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

namespace {

// Both memo columns of the boxes grid drop the field editor down under the cell.
void editMemo(DataGrid& grid, GridColumn& column) { ShowFieldEditor(grid, column); }

} // namespace

TfrmBox::TfrmBox(Database& db, QWidget* parent) : TkfChildForm(db, parent) {
    setObjectName(QStringLiteral("frmBox"));
    setProperty("helpContext", HelpContext);
    createDatasets();
    createBoxGrid();
    createDetailPanel();
    setUpWindow();
    // Payments is the first tab createDetailPanel adds, so index 0 opens the window on the
    // payments of the current box.
    detailTabs->setCurrentIndex(0);
}

void TfrmBox::createDatasets() {
    // The look-up sources come first, so they are open before the lists that show their names.
    fdsFIO = new Dataset(database(), QStringLiteral("fdsFIO"), this);
    // The full name tells namesakes apart in the names' drop-downs.
    fdsFIO->setStatements({.select = QStringLiteral("select id, fio(f,i,o) as fio, "
                                                    "trim(f || ' ' || coalesce(i, '') || ' ' || coalesce(o, '')) as full_name "
                                                    "from member order by 2, 1")});

    // Holds the relations a renter can have with a box; only ID and NAME are used, through the
    // brname lookup of fdsRenters.
    fdsBR = new Dataset(database(), QStringLiteral("fdsBR"), this);
    fdsBR->setStatements({.select = QStringLiteral("select * from br")});

    fdsPaykind = new Dataset(database(), QStringLiteral("fdsPaykind"), this);
    fdsPaykind->setStatements({.select = QStringLiteral("select id, name from paykind")});

    // Feeds the CategoryName lookup of fdsBox, matched on ID and shown by NAME.
    fdsCategory = new Dataset(database(), QStringLiteral("fdsCategory"), this);
    fdsCategory->setStatements({.select = QStringLiteral("select * from category")});

    // ID is both the key and a value the user enters: the insert writes :ID, while update, delete
    // and refresh find the row by :OLD_ID, the number it was read with.
    fdsBox = new Dataset(database(), QStringLiteral("fdsBox"), this);
    // The update never writes the number: a box keeps the number it was stored with.
    fdsBox->setStatements(
        {.select = QStringLiteral("select box.* from box order by box.id"),
         .insert = QStringLiteral("insert into box (id, owner_id, property, comment, normativ, prop_date, history, "
                                  "category_id) values (:ID, :OWNER_ID, :PROPERTY, :COMMENT, :NORMATIV, :PROP_DATE, "
                                  ":HISTORY, :CATEGORY_ID)"),
         .update = QStringLiteral("update box set owner_id = :OWNER_ID, property = :PROPERTY, comment = :COMMENT, "
                                  "normativ = :NORMATIV, prop_date = :PROP_DATE, history = :HISTORY, "
                                  "category_id = :CATEGORY_ID where id = :OLD_ID"),
         .remove = QStringLiteral("delete from box where id = :OLD_ID"),
         .refresh = QStringLiteral("select box.* from box where box.id = :OLD_ID")});
    fdsBox->setKeyFields({QStringLiteral("ID")});
    fdsBox->field(QStringLiteral("ID")).label = QStringLiteral("№ п/п");
    // Required because the insert stores the entered ID as the box's key.
    fdsBox->field(QStringLiteral("ID")).required = true;
    fdsBox->field(QStringLiteral("OWNER_ID")).visible = false;
    fdsBox->field(QStringLiteral("COMMENT")).label = QStringLiteral("Примечание");
    fdsBox->field(QStringLiteral("NORMATIV")).label = QStringLiteral("Плата в год");
    // A new box starts with DefaultNormativ, 5556, as its yearly payment, and with PROPERTY at 0.
    fdsBox->field(QStringLiteral("NORMATIV")).clientDefault = DefaultNormativ;
    // createBoxGrid sizes this column by the text before the bar, Собственность, the longer of the
    // label's two parts.
    fdsBox->field(QStringLiteral("PROP_DATE")).label = QStringLiteral("Собственность|дата");
    fdsBox->field(QStringLiteral("PROP_DATE")).displayFormat = QStringLiteral("dd.mm.yyyy");
    fdsBox->field(QStringLiteral("PROPERTY")).label = QStringLiteral("В собственности");
    fdsBox->field(QStringLiteral("PROPERTY")).clientDefault = 0;
    fdsBox->field(QStringLiteral("HISTORY")).label = QStringLiteral("История");
    fdsBox->field(QStringLiteral("CATEGORY_ID")).visible = false;
    // The owner shows by name: FIO is looked up in fdsFIO by matching OWNER_ID to its ID, which is
    // why OWNER_ID itself is hidden.
    fdsBox->addLookup(QStringLiteral("FIO"), QStringLiteral("OWNER_ID"), fdsFIO, QStringLiteral("ID"),
                      QStringLiteral("FIO"), QStringLiteral("Фамилия И.О."))
        .size = 50;
    // Likewise the category shows by NAME from fdsCategory, and CATEGORY_ID stays hidden.
    fdsBox->addLookup(QStringLiteral("CategoryName"), QStringLiteral("CATEGORY_ID"), fdsCategory, QStringLiteral("ID"),
                      QStringLiteral("NAME"), QStringLiteral("Категория"))
        .size = 50;

    // Reads the payments of the current box: the select filters on :MAS_ID, and setMaster below
    // ties the dataset to fdsBox.
    fdsPay_ = new Dataset(database(), QStringLiteral("fdsPay_"), this);
    fdsPay_->setStatements(
        {.select = QStringLiteral("select * from pay where box_id = :MAS_ID"),
         .insert = QStringLiteral("insert into pay (member_id, stamp, amount, doc, kind, box_id, info, y, counter, n) "
                                  "values (:MEMBER_ID, :STAMP, :AMOUNT, :DOC, :KIND, :BOX_ID, :INFO, :Y, :COUNTER, :N)"),
         .update = QStringLiteral("update pay set member_id = :MEMBER_ID, stamp = :STAMP, amount = :AMOUNT, doc = :DOC, "
                                  "kind = :KIND, box_id = :BOX_ID, info = :INFO, y = :Y, counter = :COUNTER, n = :N "
                                  "where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP"),
         .remove = QStringLiteral("delete from pay where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP"),
         .refresh = QStringLiteral("select * from pay where box_id = :MAS_ID and member_id = :OLD_MEMBER_ID "
                                   "and stamp = :OLD_STAMP")});
    // A payment is keyed by payer and time stamp, not by box. Update, delete and refresh find it
    // by the old values, so editing either one changes the stored row in place.
    fdsPay_->setKeyFields({QStringLiteral("MEMBER_ID"), QStringLiteral("STAMP")});
    fdsPay_->setMaster(fdsBox);
    fdsPay_->field(QStringLiteral("MEMBER_ID")).visible = false;
    fdsPay_->field(QStringLiteral("STAMP")).label = QStringLiteral("Дата, время");
    fdsPay_->field(QStringLiteral("STAMP")).displayFormat = QStringLiteral("dd.mm.yyyy hh:mm AMPM");
    fdsPay_->field(QStringLiteral("AMOUNT")).label = QStringLiteral("Сумма");
    // Amounts show with group separators and two decimals, such as 1,234.50, and are typed plainly
    // as 1234.50.
    fdsPay_->field(QStringLiteral("AMOUNT")).displayFormat = QStringLiteral("#,##0.00");
    fdsPay_->field(QStringLiteral("AMOUNT")).editFormat = QStringLiteral("0.00");
    fdsPay_->field(QStringLiteral("DOC")).label = QStringLiteral("Примечание");
    fdsPay_->field(QStringLiteral("DOC")).size = 100;
    // A new payment starts with kind 1; KIND stays hidden and the Payname lookup shows it.
    fdsPay_->field(QStringLiteral("KIND")).clientDefault = 1;
    fdsPay_->field(QStringLiteral("KIND")).visible = false;
    fdsPay_->field(QStringLiteral("BOX_ID")).label = QStringLiteral("Бокс");
    fdsPay_->field(QStringLiteral("INFO")).label = QStringLiteral("Примечание");
    fdsPay_->field(QStringLiteral("Y")).label = QStringLiteral("Год");
    fdsPay_->field(QStringLiteral("COUNTER")).label = QStringLiteral("Счетчик|текущее");
    // Q, OLD_COUNTER and OLD_DATE come from select *, but no insert or update writes them. So Q is
    // read-only and the other two are hidden.
    fdsPay_->field(QStringLiteral("Q")).label = QStringLiteral("Счетчик|разность");
    fdsPay_->field(QStringLiteral("Q")).readOnly = true;
    fdsPay_->field(QStringLiteral("N")).label = QStringLiteral("№ ордера");
    fdsPay_->field(QStringLiteral("OLD_COUNTER")).visible = false;
    fdsPay_->field(QStringLiteral("OLD_DATE")).visible = false;
    // The kind shows by its name, as in the persons window; choosing a name sets the code.
    fdsPay_->addLookup(QStringLiteral("Payname"), QStringLiteral("KIND"), fdsPaykind, QStringLiteral("ID"),
                       QStringLiteral("NAME"), QStringLiteral("Платеж"))
        .size = 50;
    fdsPay_->addLookup(QStringLiteral("PayerFIO"), QStringLiteral("MEMBER_ID"), fdsFIO, QStringLiteral("ID"),
                       QStringLiteral("FIO"), QStringLiteral("Плательщик"))
        .size = 100;
    // A payment is known by its payer and time stamp: a new one starts with the
    // box's owner and this moment, and the user may change both.
    // The row is not yet shown while the handler runs, so its values are put in
    // place without the notices of an edit.
    fdsPay_->setNewRowHandler([this](Dataset& pay, int row) {
        // Takes the owner from fdsBox's current row. Example: for a box whose OWNER_ID is 12, a
        // new payment starts with MEMBER_ID 12 and the current date and time.
        pay.setCalculated(row, QStringLiteral("MEMBER_ID"), fdsBox->value(QStringLiteral("OWNER_ID")));
        pay.setCalculated(row, QStringLiteral("STAMP"), QDateTime::currentDateTime());
    });

    // Reads the renters of the current box, keyed by box and person; setMaster below ties them to
    // fdsBox.
    fdsRenters = new Dataset(database(), QStringLiteral("fdsRenters"), this);
    // An existing renter row changes only its relation, never its person or box.
    fdsRenters->setStatements(
        {.select = QStringLiteral("select * from renter where box_id = :MAS_ID"),
         .insert = QStringLiteral("insert into renter (box_id, member_id, br_id) values (:BOX_ID, :MEMBER_ID, :BR_ID)"),
         .update = QStringLiteral("update renter set br_id = :BR_ID "
                                  "where box_id = :OLD_BOX_ID and member_id = :OLD_MEMBER_ID"),
         .remove = QStringLiteral("delete from renter where box_id = :OLD_BOX_ID and member_id = :OLD_MEMBER_ID"),
         .refresh = QStringLiteral("select * from renter where box_id = :OLD_BOX_ID and member_id = :OLD_MEMBER_ID")});
    fdsRenters->setKeyFields({QStringLiteral("BOX_ID"), QStringLiteral("MEMBER_ID")});
    fdsRenters->setMaster(fdsBox);
    fdsRenters->field(QStringLiteral("BOX_ID")).visible = false;
    fdsRenters->field(QStringLiteral("MEMBER_ID")).visible = false;
    // A new renter starts with relation 1 from fdsBR, shown by name through brname.
    fdsRenters->field(QStringLiteral("BR_ID")).clientDefault = 1;
    fdsRenters->addLookup(QStringLiteral("RentFIO"), QStringLiteral("MEMBER_ID"), fdsFIO, QStringLiteral("ID"),
                          QStringLiteral("FIO"), QStringLiteral("Арендатор"))
        .size = 100;
    fdsRenters->addLookup(QStringLiteral("brname"), QStringLiteral("BR_ID"), fdsBR, QStringLiteral("ID"),
                          QStringLiteral("NAME"), QStringLiteral("Отношение"))
        .size = 50;
}

// Puts the boxes grid in a framed panel with 2-pixel margins and makes that panel the window's
// central widget. The grid's detail panel is left for createDetailPanel.
void TfrmBox::createBoxGrid() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);

    boxesGrid = new DataGrid(frame);
    boxesGrid->setObjectName(QStringLiteral("DBGridEh1"));
    boxesGrid->setProperty("helpContext", HelpContext);
    boxesGrid->setDataset(fdsBox);
    // Titles and dates are measured in the window's font, so they are never cut short.
    const QFontMetrics metrics(font());
    // Adds 16 pixels to the text's width in the window's font. Example: if В собственности
    // measures 104 pixels, the PROPERTY column gets 120.
    auto fits = [&metrics](const QString& text) { return metrics.horizontalAdvance(text) + 16; };
    // ID counts the rows in its footer, PROPERTY sums its values, and PROP_DATE's footer shows a
    // field value. Both memo columns get an edit button that calls editMemo.
    boxesGrid->setColumns({
        {.fieldName = QStringLiteral("ID"), .width = 60, .footer = GridColumn::Footer::Count},
        {.fieldName = QStringLiteral("FIO"), .width = 362},
        {.fieldName = QStringLiteral("COMMENT"), .width = 200, .editButton = true, .onEditButton = editMemo},
        {.fieldName = QStringLiteral("PROPERTY"), .width = fits(QStringLiteral("В собственности")), .checkBox = true, .footer = GridColumn::Footer::Sum},
        {.fieldName = QStringLiteral("PROP_DATE"), .width = fits(QStringLiteral("Собственность")), .footer = GridColumn::Footer::FieldValue},
        {.fieldName = QStringLiteral("HISTORY"), .width = 200, .editButton = true, .onEditButton = editMemo},
        {.fieldName = QStringLiteral("CATEGORYNAME"), .width = 150},
    });
    // The first two columns, ID and FIO, stay in view while the others scroll sideways.
    boxesGrid->setFrozenColumns(2);
    boxesGrid->setIncrementalSearch(true);
    boxesGrid->setRowHighlight(true);
    // The panel under the current row is 300 pixels high and holds the tabs built in
    // createDetailPanel.
    boxesGrid->setRowDetailEnabled(true);
    boxesGrid->setRowDetailHeight(300);
    layout->addWidget(boxesGrid);
    setCentralWidget(frame);
}

// Fills boxesGrid's row detail panel, so it must run after createBoxGrid; the tabs cover the panel
// with no margins.
void TfrmBox::createDetailPanel() {
    QWidget* panel = boxesGrid->rowDetailPanel();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    detailTabs = new QTabWidget(panel);
    detailTabs->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(detailTabs);

    const QFontMetrics metrics(font());
    // The average character width lets columns be sized in characters rather than fixed pixels.
    const int charWidth = metrics.averageCharWidth();
    // A time stamp is 18 characters wide at least, and never cut short.
    const int stampWidth = std::max(18 * charWidth, metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00 AM"))) + 16;
    paymentsGrid = new DataGrid(detailTabs);
    paymentsGrid->setObjectName(QStringLiteral("DBGridEh2"));
    paymentsGrid->setDataset(fdsPay_);
    // The columns name the lookups PAYERFIO and PAYNAME instead of MEMBER_ID and KIND, which are
    // hidden.
    paymentsGrid->setColumns({
        {.fieldName = QStringLiteral("PAYERFIO"), .width = 200},
        {.fieldName = QStringLiteral("STAMP"), .width = stampWidth},
        {.fieldName = QStringLiteral("AMOUNT"), .width = 90},
        {.fieldName = QStringLiteral("DOC"), .width = 200},
        {.fieldName = QStringLiteral("PAYNAME"), .width = 140},
        {.fieldName = QStringLiteral("BOX_ID"), .width = 60},
        {.fieldName = QStringLiteral("INFO"), .width = 200},
        {.fieldName = QStringLiteral("Y"), .width = 50},
        {.fieldName = QStringLiteral("COUNTER"), .width = 80},
        {.fieldName = QStringLiteral("Q"), .width = 80},
        {.fieldName = QStringLiteral("N"), .width = 60},
    });
    // This tab is added first, so it gets index 0, the tab the constructor selects.
    detailTabs->addTab(paymentsGrid, QStringLiteral("Платежи"));

    rentersGrid = new DataGrid(detailTabs);
    rentersGrid->setObjectName(QStringLiteral("DBGridEh3"));
    rentersGrid->setDataset(fdsRenters);
    // RENTFIO is 30 characters wide, 210 pixels with 7-pixel characters, and its footer counts the
    // renters.
    rentersGrid->setColumns({
        {.fieldName = QStringLiteral("RENTFIO"), .width = 30 * charWidth, .footer = GridColumn::Footer::Count},
        {.fieldName = QStringLiteral("BRNAME"), .width = 150},
    });
    // BRNAME, the last column, stretches to fill the rest of the grid's width.
    rentersGrid->view()->horizontalHeader()->setStretchLastSection(true);
    detailTabs->addTab(rentersGrid, QStringLiteral("Аренда"));
}

} // namespace tav
