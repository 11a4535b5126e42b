/*
 * Builds the persons window: its datasets, commands, persons grid, detail panel and menus, then
 * the wiring that follows the current person. The constructor's order is required. Datasets come
 * first because the commands, grid and detail tabs bind to them. createCommands makes the actions
 * that createMasterGrid and createMenus add, including the export actions. Signals from fdsMember
 * keep the map command's address, the colour column indexes and the detail panel in step with the
 * current person. Photo and recalc handlers run their work inside guarded; setPhoto cancels a
 * refused write before passing the error on.
 */
#include "member.h"

#include "browseMap.h"
#include "dataGrid.h"
#include "dataGridAccess.h"
#include "dataset.h"
#include "foto.h"
#include "gridCells.h"
#include "memberColors.h"
#include "memberData.h"
#include "memberFilters.h"
#include "payments.h"
#include "photoFile.h"
#include "photoMenu.h"
#include "waitCursor.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace tav {

namespace {

// Adapts ShowFieldEditor to the edit-button callback; the COMMENT and PRIVAT_COMMENT columns use
// it.
void editMemo(DataGrid& grid, GridColumn& column) { ShowFieldEditor(grid, column); }

// The tabs under the persons read the rows of a person once the current row has
// stood still this long: longer than a held key's repeat interval, so that
// holding an arrow key costs no reading per person, and short enough not to be
// noticed after a single move.
constexpr int detailFollowDelay = 150;   // milliseconds

// The given names and patronymics drop down every distinct value stored for them.
std::function<void(GridColumn&)> namesOf(Database& db, const QString& field) {
    // The database is captured by reference and must outlive the grid that keeps this closure;
    // field is captured by value.
    return [&db, field](GridColumn& column) {
        FillPickList(db, column, field, QStringLiteral("MEMBER"), QStringLiteral("1=1"), {}, QStringLiteral("ASC"));
    };
}

} // namespace

TfrmMember::TfrmMember(Database& db, QWidget* parent) : TkfChildForm(db, parent) {
    setObjectName(QStringLiteral("frmMember"));
    setProperty("helpContext", HelpContext);
    // createMenus adds aOutlookClear, aOutlookExport and aAccountingExport, so createCommands,
    // which calls createExportCommands, must run before it.
    createDatasets();
    createCommands();
    createReportCommands();
    createMasterGrid();
    createDetailPanel();
    createMenus();
    createReportMenus();
    // Runs once createMasterGrid and createDetailPanel have made their grids, so findChildren
    // finds the grids made there.
    for (DataGrid* grid : findChildren<DataGrid*>()) grid->fitColumnsToTitles();
    setUpWindow();
    // Comes last, because it connects to fdsMember and calls browseMap, which exist only after the
    // steps above.
    followCurrentPerson();
}

void TfrmMember::createDatasets() {
    // Look-up sources first, so they are open before the lists that show their names.
    fdsMemberList = createMemberNames(database(), this);
    fdsPaykindList = createPaykindList(database(), this);
    fdsMember = createMemberList(database(), this);
    // Each detail dataset gets its master: fdsMember for fdsBoxOwner, fdsCar and fdsPaym, and
    // fdsBoxOwner for fdsRenters.
    fdsBoxOwner = createBoxOwner(database(), fdsMember, this);
    fdsRenters = createBoxRenters(database(), fdsBoxOwner, fdsMemberList, this);
    fdsCar = createPersonCars(database(), fdsMember, this);
    fdsPaym = createPayments(database(), fdsMember, fdsPaykindList, this);
    // Only these three datasets, whose master is fdsMember, get the follow delay.
    for (Dataset* tab : {fdsBoxOwner, fdsCar, fdsPaym}) tab->setFollowDelay(detailFollowDelay);
}

void TfrmMember::createCommands() {
    filterCommands = createFilterCommands(this);
    for (QAction* command : std::as_const(filterCommands))
        connect(command, &QAction::triggered, this, [this, command] {
            guarded([&] {
                const WaitCursor wait;   // the list is read again
                aCandidateExecute(*fdsMember, *command);
            });
        });

    aAmountRecalc = new QAction(QStringLiteral("Пересчитать сумму"), this);
    aAmountRecalc->setObjectName(QStringLiteral("aAmountRecalc"));
    aAmountRecalc->setStatusTip(QStringLiteral("Сумма платежа за электричество по показаниям счетчика и тарифу"));
    connect(aAmountRecalc, &QAction::triggered, this, &TfrmMember::aAmountRecalcExecute);
    // The meter formula is for electricity payments with a reading only: on any
    // other payment the command is not offered, so nothing is overwritten.
    auto offerRecalc = [this] { aAmountRecalc->setEnabled(AmountRecalcApplies(*fdsPaym)); };
    // The availability is worked out again whenever the payments move, change a row or are reset.
    connect(fdsPaym, &Dataset::currentRowChanged, this, offerRecalc);
    connect(fdsPaym, &Dataset::rowChanged, this, offerRecalc);
    connect(fdsPaym, &Dataset::reset, this, offerRecalc);
    // Called once now, so the action has the right state before any payment signal arrives.
    offerRecalc();

    browseMap = new BrowseMap(this);
    browseMap->setObjectName(QStringLiteral("BrowseMap"));
    // This creates the export actions that createMenus puts under "Контакты".
    createExportCommands();
}

void TfrmMember::createMasterGrid() {
    auto* frame = new QGroupBox(QStringLiteral("Люди"), this);
    frame->setObjectName(QStringLiteral("GroupBox1"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    toolBar = new QToolBar(frame);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions(filterCommands);
    progressBar = new QProgressBar(toolBar);
    progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar->setMaximumWidth(200);
    // A widget placed on a toolbar is shown or hidden through the QAction that addWidget returns,
    // so the bar starts hidden this way.
    toolBar->addWidget(progressBar)->setVisible(false);
    layout->addWidget(toolBar);

    personsGrid = new DataGrid(frame);
    personsGrid->setObjectName(QStringLiteral("DBGridEh1"));
    personsGrid->setProperty("helpContext", HelpContext);
    layout->addWidget(personsGrid, 1);
    setCentralWidget(frame);

    // Made before setColumns, because the PHOTO column takes pmPhoto as its popup menu.
    pmPhoto = makePhotoMenu(this, {.view = [this] { showPhoto(); },
                                   .load = [this] { loadPhoto(); },
                                   .remove = [this] { deletePhoto(); }});
    pmPhoto->setObjectName(QStringLiteral("pmPhoto"));

    personsGrid->setDataset(fdsMember);
    const QFontMetrics metrics(font());
    const int charWidth = metrics.averageCharWidth();
    // Each width is a character count plus 12 pixels of room. With an average character width of 7
    // pixels, chars(10) gives 10 * 7 + 12 = 82 pixels.
    auto chars = [charWidth](int count) { return count * charWidth + 12; };
    using F = GridColumn::Footer;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    personsGrid->setColumns({
        {.fieldName = QStringLiteral("ID"), .width = chars(6)},
        {.fieldName = QStringLiteral("F"), .width = chars(16), .titleBold = true, .footer = F::Count},
        {.fieldName = QStringLiteral("I"), .width = chars(12), .titleBold = true,
         .beforeDropDown = namesOf(database(), QStringLiteral("I"))},
        {.fieldName = QStringLiteral("O"), .width = chars(14), .titleBold = true,
         .beforeDropDown = namesOf(database(), QStringLiteral("O"))},
        {.fieldName = QStringLiteral("BOX_LIST"), .width = chars(10), .alignment = right},
        {.fieldName = QStringLiteral("UNDER_LIST"), .width = chars(10), .alignment = right},
        {.fieldName = QStringLiteral("RENT_LIST"), .width = chars(10), .alignment = right},
        {.fieldName = QStringLiteral("RENTUNDER_LIST"), .width = chars(10), .alignment = right},
        {.fieldName = QStringLiteral("ADRESS"), .width = chars(30), .editButton = true,
         .onEditButton = [this](DataGrid&, GridColumn&) { browseMap->trigger(); }},
        {.fieldName = QStringLiteral("WORK_PLACE"), .width = chars(20)},
        {.fieldName = QStringLiteral("BD"), .width = chars(11)},
        {.fieldName = QStringLiteral("PHONE"), .width = chars(12)},
        {.fieldName = QStringLiteral("PHONE2"), .width = chars(12)},
        {.fieldName = QStringLiteral("CELLPHONE"), .width = chars(14)},
        {.fieldName = QStringLiteral("CELLPHONE2"), .width = chars(14)},
        {.fieldName = QStringLiteral("PASSPORT_NUMBER"), .width = chars(13)},
        {.fieldName = QStringLiteral("PASSPORT_DATE"), .width = chars(11)},
        {.fieldName = QStringLiteral("PASSPORT_GRAND"), .width = chars(30)},
        {.fieldName = QStringLiteral("BALANS"), .caption = QStringLiteral("Баланс|членские"), .width = chars(12),
         .footer = F::Sum},
        {.fieldName = QStringLiteral("ELBALANS"), .width = chars(13), .footer = F::Sum},
        {.fieldName = QStringLiteral("CANDIDAT"), .width = chars(9), .alignment = Qt::AlignCenter, .checkBox = true,
         .footer = F::Sum},
        {.fieldName = QStringLiteral("CHECK_INFO"), .caption = QStringLiteral("Актуально"), .width = chars(10),
         .alignment = Qt::AlignCenter, .checkBox = true, .footer = F::Sum},
        {.fieldName = QStringLiteral("COMMENT"), .width = chars(25), .editButton = true, .onEditButton = editMemo},
        {.fieldName = QStringLiteral("PHOTO"), .width = chars(6), .visible = false, .editButton = true,
         .onEditButton = [this](DataGrid&, GridColumn&) { showPhoto(); }, .popupMenu = pmPhoto},
        {.fieldName = QStringLiteral("PASS_DATE"), .width = chars(11)},
        {.fieldName = QStringLiteral("PRIVAT_COMMENT"), .width = chars(25), .editButton = true,
         .onEditButton = editMemo},
        {.fieldName = QStringLiteral("ENTER_DATE"), .width = chars(11)},
        {.fieldName = QStringLiteral("EMAIL"), .width = chars(20)},
        {.fieldName = QStringLiteral("ATTORNEY"), .width = chars(11)},
    });
    personsGrid->setFrozenColumns(4);
    personsGrid->setIncrementalSearch(true);
    personsGrid->setRowHighlight(true);
    // The grid asks colourCell for every cell it paints, so that method runs often and reads only
    // cached field indexes.
    personsGrid->setCellParams(CellParams([this](const CellContext& cell, QColor& background, QFont& font, QColor& text) {
        colourCell(cell, background, font, text);
    }));
}

void TfrmMember::createMenus() {
    miMembers = menuBar()->addMenu(QStringLiteral("Члены"));
    miMembers->setObjectName(QStringLiteral("miMembers"));
    miMembers->setProperty("groupIndex", 3);
    QMenu* filters = miMembers->addMenu(QStringLiteral("Фильтр"));
    filters->addActions(filterCommands);
    miMembers->addAction(browseMap);
    QMenu* contacts = miMembers->addMenu(QStringLiteral("Контакты"));
    contacts->addActions({aOutlookClear, aOutlookExport, aAccountingExport});

    miPayment = menuBar()->addMenu(QStringLiteral("Платеж"));
    miPayment->setObjectName(QStringLiteral("miPayment"));
    miPayment->setProperty("groupIndex", 3);
    miPayment->addAction(aAmountRecalc);
}

// The common colours first; then, except for birth dates, the person's debt,
// renting and owning colour the text, each rule overwriting the one before.
void TfrmMember::colourCell(const CellContext& cell, QColor& background, QFont&, QColor& text) const {
    // The background is always replaced by the common colours; the font parameter is left
    // untouched.
    background = CommonCellParams(cell.recordNumber, cell.readOnly, cell.filterRowVisible);
    const Dataset& m = *fdsMember;
    // The five indexes come from findColourFields, which runs again on every reset of fdsMember.
    const PersonStanding person = personStanding(
        m.value(cell.row, colourFields.balance), m.value(cell.row, colourFields.garages),
        m.value(cell.row, colourFields.basements), m.value(cell.row, colourFields.rentedGarages),
        m.value(cell.row, colourFields.rentedBasements));
    text = personTextColor(person, cell.column.fieldName, text);
}

// The columns that the row colours read, found once per opening of the list.
void TfrmMember::findColourFields() {
    colourFields = {.balance = fdsMember->fieldIndex(QStringLiteral("BALANS")),
                    .garages = fdsMember->fieldIndex(QStringLiteral("BOX_LIST")),
                    .basements = fdsMember->fieldIndex(QStringLiteral("UNDER_LIST")),
                    .rentedGarages = fdsMember->fieldIndex(QStringLiteral("RENT_LIST")),
                    .rentedBasements = fdsMember->fieldIndex(QStringLiteral("RENTUNDER_LIST"))};
}

// The map command follows the current person's address; a re-read person
// re-opens the detail panel so the tabs show the fresh rows.
void TfrmMember::followCurrentPerson() {
    // The address is read from the current row each time the current row moves, a row changes, or
    // the list is reset.
    auto follow = [this] { browseMap->setAddress(fdsMember->value(QStringLiteral("ADRESS")).toString()); };
    connect(fdsMember, &Dataset::currentRowChanged, this, follow);
    connect(fdsMember, &Dataset::rowChanged, this, follow);
    connect(fdsMember, &Dataset::reset, this, follow);
    follow();
    connect(fdsMember, &Dataset::reset, this, &TfrmMember::findColourFields);
    // Called now as well, so colourCell has indexes before the first reset arrives.
    findColourFields();
    // The zero-delay single shot reopens the panel after the rowRefreshed handlers have returned,
    // not from inside the signal.
    connect(fdsMember, &Dataset::rowRefreshed, this, [this] { QTimer::singleShot(0, this, &TfrmMember::reopenDetailPanel); });
}

void TfrmMember::reopenDetailPanel() {
    // A hidden panel stays hidden; only a visible one is closed and opened again.
    if (!personsGrid->isRowDetailVisible()) return;
    personsGrid->setRowDetailVisible(false);
    personsGrid->setRowDetailVisible(true);
}

void TfrmMember::aAmountRecalcExecute() {
    guarded([this] {
        // followMasterNow does not wait out the 150 ms follow delay, so the payments belong to the
        // current person even if the row was just moved.
        fdsPaym->followMasterNow();   // the payments of the person the row stands on
        // Checked again on the payments as just re-read, since the action's enabled state was
        // computed on the earlier rows.
        if (AmountRecalcApplies(*fdsPaym)) AmountRecalc(*fdsPaym);
    });
}

void TfrmMember::showPhoto() {
    guarded([this] {
        const int row = fdsMember->currentRow();
        // With no current row (-1) or a NULL photo, nothing is shown.
        if (row < 0 || fdsMember->isNull(row, QStringLiteral("PHOTO"))) return;
        ShowPhoto(this, fdsMember->blob(row, QStringLiteral("PHOTO")),
                  photoCaption(fdsMember->value(QStringLiteral("F")).toString(),
                               fdsMember->value(QStringLiteral("I")).toString(),
                               fdsMember->value(QStringLiteral("O")).toString()));
    });
}

void TfrmMember::loadPhoto() {
    guarded([this] {
        if (fdsMember->currentRow() < 0) return;
        // A cancelled file choice gives no value and leaves the photo as it was.
        if (const std::optional<QByteArray> bytes = AskPhotoFile(this)) setPhoto(*bytes);
    });
}

void TfrmMember::deletePhoto() {
    // The confirmation is asked before guarded starts; declining it changes nothing.
    if (fdsMember->currentRow() < 0 || !confirmPhotoDelete(this)) return;
    guarded([this] { setPhoto(QVariant()); });
}

// Writes the photo at once; a refused write puts the stored photo back.
// Other pending changes of the person are posted first, so none is lost.
void TfrmMember::setPhoto(const QVariant& bytes) {
    if (fdsMember->state() != Dataset::State::Browse) fdsMember->post();
    // A null QVariant clears the field; a byte array replaces the photo.
    fdsMember->setValue(QStringLiteral("PHOTO"), bytes);
    try {
        fdsMember->post();
    } catch (...) {
        // cancel drops the unposted photo value, and the rethrow passes the failure on to the
        // caller's guarded block.
        fdsMember->cancel();
        throw;
    }
}



} // namespace tav
