/*
 * Builds the cars window: a grid of cars from fdsCar, with each car's drivers from fdsDriver in
 * the grid's row detail panel. fdsFIO supplies the owner's and the drivers' names through lookups,
 * and fdsDriver takes fdsCar as master. The car grid adds behaviour of its own. It leaves the make
 * blank where the row above, in the shown order, has the same make. Several of its drop-downs
 * re-read their choices from the database each time they open, and the colour list also offers
 * colours typed lately. The constructor makes the datasets before the grid, and the grid before
 * the driver panel that lives inside it.
 */
#include "car.h"

#include "carFuel.h"
#include "dataGrid.h"
#include "dataGridAccess.h"
#include "dataset.h"
#include "gridCells.h"
#include "recordNavigator.h"

#include <QGroupBox>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace tav {

namespace {

// Cars are read ordered by make, then model, so equal makes start out next to each other and the
// grid blanks the repeats.
const Dataset::Statements carStatements{
    .select = QStringLiteral("select * from car order by mark, model"),
    // A car made here has no ticket, a cloned one included.
    .insert = QStringLiteral(
        "insert into car (gos_number, mark, model, made_year, color, owner, out_door, persist_out_door, card, "
        "v, power, fuel, actual, ticket, sector, n, comment) values (:GOS_NUMBER, :MARK, :MODEL, :MADE_YEAR, "
        ":COLOR, :OWNER, :OUT_DOOR, :PERSIST_OUT_DOOR, :CARD, :V, :POWER, :FUEL, :ACTUAL, null, :SECTOR, :N, "
        ":COMMENT)"),
    // Neither the plate nor the ticket is written: a car keeps both as stored.
    .update = QStringLiteral(
        "update car set mark = :MARK, model = :MODEL, made_year = :MADE_YEAR, color = :COLOR, owner = :OWNER, "
        "out_door = :OUT_DOOR, persist_out_door = :PERSIST_OUT_DOOR, card = :CARD, v = :V, power = :POWER, "
        "fuel = :FUEL, actual = :ACTUAL, sector = :SECTOR, n = :N, comment = :COMMENT "
        "where gos_number = :OLD_GOS_NUMBER"),
    .remove = QStringLiteral("delete from car where gos_number = :OLD_GOS_NUMBER"),
    // After an update that did not write an edited plate, the dataset looks the
    // row up again under the plate it was stored with.
    .refresh = QStringLiteral("select * from car where car.gos_number = :OLD_GOS_NUMBER"),
};

// A driver row links a plate, CAR_N, to a person. Both parts form the key, and the update may
// change either one, finding the row by its old values.
const Dataset::Statements driverStatements{
    .select = QStringLiteral("select * from driver where car_n=:gos_number"),
    .insert = QStringLiteral("insert into driver (car_n, member_id) values (:CAR_N, :MEMBER_ID)"),
    .update = QStringLiteral("update driver set car_n = :CAR_N, member_id = :MEMBER_ID "
                             "where car_n = :OLD_CAR_N and member_id = :OLD_MEMBER_ID"),
    .remove = QStringLiteral("delete from driver where car_n = :OLD_CAR_N and member_id = :OLD_MEMBER_ID"),
    .refresh = QStringLiteral("select * from driver where car_n = :OLD_CAR_N and member_id = :OLD_MEMBER_ID"),
};

} // namespace

TfrmCar::TfrmCar(Database& db, QWidget* parent)
    : TkfChildForm(db, parent) {
    setObjectName(QStringLiteral("frmCar"));
    setProperty("helpContext", HelpContext);
    createDatasets();
    createCarGrid();
    createDriverPanel();
    setUpWindow();
}

void TfrmCar::createDatasets() {
    fdsFIO = new Dataset(database(), QStringLiteral("fdsFIO"), this);
    // The full name tells namesakes apart in the names' drop-downs.
    fdsFIO->setStatements({.select = QStringLiteral("select id, fio(f,i,o) as fio, "
                                                    "trim(f || ' ' || coalesce(i, '') || ' ' || coalesce(o, '')) as full_name "
                                                    "from member order by 2, 1")});

    fdsCar = new Dataset(database(), QStringLiteral("fdsCar"), this);
    fdsCar->setStatements(carStatements);
    fdsCar->setKeyFields({QStringLiteral("GOS_NUMBER")});
    auto label = [this](const char* name, const QString& text) { fdsCar->field(QString::fromLatin1(name)).label = text; };
    label("GOS_NUMBER", QStringLiteral("Автомобиль|гос. номер"));
    label("MARK", QStringLiteral("Автомобиль|марка"));
    label("MADE_YEAR", QStringLiteral("Автомобиль|год выпуска"));
    label("ACTUAL", QStringLiteral("Автомобиль|в наличии"));
    label("COLOR", QStringLiteral("Автомобиль|цвет"));
    label("OUT_DOOR", QStringLiteral("На площадке|ставит"));
    label("PERSIST_OUT_DOOR", QStringLiteral("На площадке|постоянно"));
    label("CARD", QStringLiteral("Карточка"));
    label("MODEL", QStringLiteral("Автомобиль|модель"));
    label("V", QStringLiteral("Объем двигателя, л."));
    label("POWER", QStringLiteral("Мощность, л.с."));
    label("FUEL", QStringLiteral("Топливо"));
    label("SECTOR", QStringLiteral("Стоянка|сектор"));
    label("N", QStringLiteral("Стоянка|номер"));
    label("COMMENT", QStringLiteral("Примечание"));
    // A new car starts as present, with ACTUAL given as the text True. It is not parked outdoors
    // and has fuel code 0.
    fdsCar->field(QStringLiteral("ACTUAL")).clientDefault = QStringLiteral("True");
    fdsCar->field(QStringLiteral("OUT_DOOR")).clientDefault = 0;
    fdsCar->field(QStringLiteral("PERSIST_OUT_DOOR")).clientDefault = 0;
    fdsCar->field(QStringLiteral("FUEL")).clientDefault = 0;
    // V shows and is typed with one decimal, such as 1.6; the display form adds group separators.
    fdsCar->field(QStringLiteral("V")).displayFormat = QStringLiteral("#,##0.0");
    fdsCar->field(QStringLiteral("V")).editFormat = QStringLiteral("0.0");
    // OWNER and TICKET are hidden. The owner shows by name through the FIO lookup below, and this
    // window never writes the ticket.
    fdsCar->field(QStringLiteral("OWNER")).visible = false;
    fdsCar->field(QStringLiteral("TICKET")).visible = false;
    FieldDef& owner = fdsCar->addLookup(QStringLiteral("FIO"), QStringLiteral("OWNER"), fdsFIO, QStringLiteral("ID"),
                                        QStringLiteral("FIO"), QStringLiteral("Владелец"));
    owner.size = 50;

    fdsDriver = new Dataset(database(), QStringLiteral("fdsDriver"), this);
    fdsDriver->setStatements(driverStatements);
    // Drivers are keyed by plate and person together, so the same person can appear under several
    // cars.
    fdsDriver->setKeyFields({QStringLiteral("CAR_N"), QStringLiteral("MEMBER_ID")});
    fdsDriver->setMaster(fdsCar);
    fdsDriver->setRefreshMasterOnPost(false);
    fdsDriver->field(QStringLiteral("CAR_N")).visible = false;
    fdsDriver->field(QStringLiteral("MEMBER_ID")).visible = false;
    // The driver shows by name from fdsFIO, and MEMBER_ID stays hidden.
    FieldDef& driver = fdsDriver->addLookup(QStringLiteral("FIO"), QStringLiteral("MEMBER_ID"), fdsFIO,
                                            QStringLiteral("ID"), QStringLiteral("FIO"), QStringLiteral("Водитель"));
    driver.size = 50;
}

// Puts carsGrid in a panel with 2-pixel margins as the central widget and sets its columns. Then
// it adds the drop-downs and the cell painting, which need those columns to exist.
void TfrmCar::createCarGrid() {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    carsGrid = new DataGrid(frame);
    carsGrid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(carsGrid);
    setCentralWidget(frame);

    carsGrid->setDataset(fdsCar);
    using F = GridColumn::Footer;
    const Qt::Alignment centred = Qt::AlignCenter;
    // Footers: MARK counts the cars, and MADE_YEAR averages the years to one decimal. V, POWER,
    // FUEL and both outdoor flags are summed. FUEL offers fuelWords() as its choices, paired with
    // fuelCodes().
    std::vector<GridColumn> columns{
        {.fieldName = QStringLiteral("MARK"), .width = 141, .footer = F::Count},
        {.fieldName = QStringLiteral("MODEL"), .width = 114},
        {.fieldName = QStringLiteral("ACTUAL"), .width = 85, .alignment = centred, .footer = F::Text},
        {.fieldName = QStringLiteral("MADE_YEAR"), .width = 100, .footer = F::Average, .footerFormat = QStringLiteral("0.0")},
        {.fieldName = QStringLiteral("COLOR"), .width = 90},
        {.fieldName = QStringLiteral("V"), .width = 150, .footer = F::Sum},
        {.fieldName = QStringLiteral("POWER"), .width = 115, .footer = F::Sum},
        {.fieldName = QStringLiteral("FUEL"), .width = 90, .pickList = fuelWords(), .keyList = fuelCodes(),
         .footer = F::Sum, .footerFormat = QStringLiteral("0")},
        {.fieldName = QStringLiteral("OUT_DOOR"), .width = 70, .alignment = centred, .checkBox = true, .footer = F::Sum},
        {.fieldName = QStringLiteral("PERSIST_OUT_DOOR"), .width = 90, .alignment = centred, .checkBox = true,
         .footer = F::Sum},
        {.fieldName = QStringLiteral("CARD"), .width = 70},
        {.fieldName = QStringLiteral("GOS_NUMBER"), .width = 98},
        {.fieldName = QStringLiteral("FIO"), .width = 180},
        {.fieldName = QStringLiteral("SECTOR"), .width = 60},
        {.fieldName = QStringLiteral("N"), .width = 60},
        {.fieldName = QStringLiteral("COMMENT"), .width = 200, .editButton = true,
         .onEditButton = [](DataGrid& grid, GridColumn& column) { ShowFieldEditor(grid, column); }},
    };
    carsGrid->setColumns(std::move(columns));
    // The make and model stay in view while the other columns scroll sideways.
    carsGrid->setFrozenColumns(2);
    // Must follow setColumns, because it finds the columns by name and skips any that are missing.
    fillPickLists();

    // A make equal to the one of the row above is not repeated (the current row shows its own).
    carsGrid->setCellParams(CellParams([this](const CellContext& cell, QColor& background, QFont&, QColor& text) {
        // Every cell keeps the common background; only the text colour of the make may change.
        background = CommonCellParams(cell.recordNumber, cell.readOnly, cell.filterRowVisible);
        // The make is painted transparent, so the cell looks empty, when it equals the make of the
        // row above; the current row always shows it. Example: in the order Lada, Lada, Volga, the
        // second Lada is blank unless it is the current row.
        if (cell.column.fieldName == u"MARK" && cell.row != carsGrid->currentRow() && repeatsMakeAbove(cell.row))
            text = Qt::transparent;
    }));
}

// Whether the row above this one in the grid's order shows the same make.
bool TfrmCar::repeatsMakeAbove(int row) const {
    // Rows are compared in the shown order, so the blanking follows the grid's sorting and
    // filtering.
    const QSortFilterProxyModel* order = carsGrid->sortModel();
    const QAbstractItemModel* source = carsGrid->sourceModel();
    if (!order || !source) return false;
    const QModelIndex shown = order->mapFromSource(source->index(row, 0));
    // A row that is filtered out, or shown first, has no row above it.
    if (!shown.isValid() || shown.row() == 0) return false;
    // Example: source row 5, shown as row 3, is compared with whichever source row is shown as row
    // 2, say row 9.
    const int above = order->mapToSource(order->index(shown.row() - 1, 0)).row();
    return fdsCar->value(row, QStringLiteral("MARK")) == fdsCar->value(above, QStringLiteral("MARK"));
}

// The drop-downs read their values afresh each time they open; the current
// car's sector or make enters the condition as a bound parameter.
void TfrmCar::fillPickLists() {
    // fill sets a column's beforeDropDown to call FillPickList on field of table under condition.
    // rowField names the fdsCar field whose current value is bound under that name, or is empty
    // when nothing is bound.
    auto fill = [this](const char* name, const QString& field, const QString& table, const QString& condition,
                       const char* rowField) {
        GridColumn* column = carsGrid->column(QString::fromLatin1(name));
        if (!column) return;
        const QString bound = QString::fromLatin1(rowField);
        column->beforeDropDown = [this, field, table, condition, bound](GridColumn& c) {
            QVariantMap params;
            // The value is read from fdsCar's current row when the list opens, not when the hook
            // is set up, and goes in as text.
            if (!bound.isEmpty()) params.insert(bound, fdsCar->value(bound).toString());
            FillPickList(database(), c, field, table, condition, params);
        };
    };
    fill("SECTOR", QStringLiteral("CODE"), QStringLiteral("SECTOR"), QStringLiteral("1=1"), "");
    // N lists the places of the current car's sector, and MODEL lists the models already stored
    // for the current make. SECTOR and COLOR are unrestricted through 1=1.
    fill("N", QStringLiteral("N"), QStringLiteral("SECTOR"), QStringLiteral("code = :SECTOR"), "SECTOR");
    fill("MODEL", QStringLiteral("MODEL"), QStringLiteral("CAR"), QStringLiteral("mark = :MARK"), "MARK");
    fill("COLOR", QStringLiteral("COLOR"), QStringLiteral("CAR"), QStringLiteral("1=1"), "");
    // Must follow the COLOR fill above, because it wraps the beforeDropDown that fill set.
    offerRecentColors();
    carsGrid->applyColumns();
}

// The colour list also offers the colours typed here lately, stored or not,
// the latest first.
void TfrmCar::offerRecentColors() {
    GridColumn* column = carsGrid->column(QStringLiteral("COLOR"));
    if (!column) return;
    connect(fdsCar, &Dataset::rowChanged, this, [this](int row) {
        // Only a change to the current row counts, and only while that row is being edited or
        // inserted.
        if (fdsCar->state() == Dataset::State::Browse || row != fdsCar->currentRow()) return;
        const QString typed = fdsCar->value(row, QStringLiteral("COLOR")).toString().trimmed();
        if (typed.isEmpty()) return;
        // A colour typed again moves to the front instead of appearing twice, and the oldest
        // entries drop off past maxRecentColors. Example: with red, blue, typing blue gives blue,
        // red.
        recentColors.removeAll(typed);
        recentColors.prepend(typed);
        while (recentColors.size() > maxRecentColors) recentColors.removeLast();
    });
    // Runs the stored fill first, then adds the recent colours on top of what it read.
    column->beforeDropDown = [this, stored = column->beforeDropDown](GridColumn& c) {
        stored(c);
        if (recentColors.isEmpty()) return;
        // Entries made of a single space are removed once there are recent colours to offer.
        c.pickList.removeAll(QStringLiteral(" "));
        // Walking from oldest to latest and prepending each leaves the latest first, while a
        // colour already in the list keeps its place. Example: recent green, white and list black,
        // white give green, black, white.
        for (auto it = recentColors.crbegin(); it != recentColors.crend(); ++it)
            if (!c.pickList.contains(*it)) c.pickList.prepend(*it);
    };
}

// Fills carsGrid's 200-pixel row detail panel with a group box that holds a navigator and a grid
// of the current car's drivers.
void TfrmCar::createDriverPanel() {
    carsGrid->setRowDetailHeight(200);
    carsGrid->setRowDetailEnabled(true);
    auto* panelLayout = new QVBoxLayout(carsGrid->rowDetailPanel());
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QStringLiteral("Водители"), carsGrid->rowDetailPanel());
    box->setObjectName(QStringLiteral("GroupBox1"));
    panelLayout->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    driversNavigator = new RecordNavigator(*fdsDriver, box);
    driversNavigator->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(driversNavigator);
    driversGrid = new DataGrid(box);
    driversGrid->setObjectName(QStringLiteral("DBGridEh2"));
    // Stretch factor 1 gives the grid all the height the navigator does not use.
    layout->addWidget(driversGrid, 1);
    driversGrid->setDataset(fdsDriver);
    driversGrid->setColumns({{.fieldName = QStringLiteral("FIO"), .width = 250, .footer = GridColumn::Footer::Count}});
    driversGrid->setIncrementalSearch(true);
    driversGrid->setSearchBeforeTyping(true);   // typing finds a driver rather than renaming one
    driversGrid->setTitleSorting(true);
}

} // namespace tav
