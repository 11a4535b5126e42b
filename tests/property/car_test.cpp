/*
 * Tests the cars window TfrmCar on a fresh demo database. The fixture opens a new window before
 * each test and collects the texts it reports in errors. Helpers give the car dataset, find a
 * car's row by plate, and insert cars directly into the table; a test that inserts rows reopens
 * the dataset, or the whole window, so they are read. Tests work the car and driver datasets and
 * the grid columns' drop-down and lookup hooks, then compare the window with what the car and
 * driver tables hold.
 */
#include "car.h"

#include "dataGrid.h"
#include "dataGridAccess.h"
#include "recordEditor.h"
#include "dataset.h"
#include "dbError.h"
#include "fieldEditors.h"
#include "lookupChoice.h"
#include "storedEdit.h"
#include "testDatabase.h"

#include <QDir>
#include <QPixmap>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tav;

namespace {

struct CarWindowTest : ::testing::Test {
    test::TestDatabase t{test::TestDatabase::Content::Demo};
    std::unique_ptr<TfrmCar> window;

    // SetUp opens the window before every test. A test whose database changes must reach what the
    // window reads when it opens calls openWindow again, and the unique_ptr deletes the previous
    // window.
    void SetUp() override { openWindow(); }
    void openWindow() {
        window = std::make_unique<TfrmCar>(t.db());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The handler captures this, so it can fill errors even though errors is declared further
        // down.
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
    }
    Dataset& cars() { return *window->fdsCar; }
    // The result is negative when no car has the plate.
    int rowOf(const QString& plate) { return cars().locate("GOS_NUMBER", plate); }
    // Builds the statement from the map's keys. For example, GOS_NUMBER and MARK give "insert into
    // car (GOS_NUMBER,MARK) values (:GOS_NUMBER,:MARK)". Both lists come from the same names in
    // the same order, and values are bound as parameters, so apostrophes in them need no escaping.
    void addCar(const QVariantMap& values) {
        QStringList names = values.keys(), params;
        for (const QString& n : names) params.append(u':' + n);
        t.db().execute("insert into car (" + names.join(',') + ") values (" + params.join(',') + ")", values);
    }
    QStringList errors;
};

} // namespace

// Every row's FIO must match fio(f,i,o) of its owner, or be empty when the owner is null. MARK
// must not decrease from row to row under QString::compare, which compares UTF-16 code units
// rather than using the locale.
TEST_F(CarWindowTest, OpensOnTheDemoCarsOrderedByMakeWithOwnersNames) {
    ASSERT_EQ(cars().rowCount(), t.db().selectValue("select count(*) from car").toInt());
    for (int row = 0; row < cars().rowCount(); ++row) {
        const QVariant owner = cars().value(row, "OWNER");
        const QString expected =
            owner.isNull() ? QString()
                           : t.db().selectValue("select fio(f,i,o) from member where id = :id", {{"id", owner}}).toString();
        EXPECT_EQ(cars().value(row, "FIO").toString(), expected) << row;
        if (row > 0) {
            EXPECT_LE(cars().value(row - 1, "MARK").toString().compare(cars().value(row, "MARK").toString()), 0);
        }
    }
    // The demo owners all have their person rows: the first car's name is there.
    EXPECT_FALSE(cars().value(0, "FIO").toString().isEmpty());
}

TEST_F(CarWindowTest, ACarWithoutOwnerShowsAnEmptyName) {
    // The car is stored without an owner, so its name has to come out empty rather than failing
    // the lookup.
    addCar({{"GOS_NUMBER", "Б001ББ"}, {"MARK", "Лада"}});
    window->fdsCar->reopen();
    const int row = rowOf("Б001ББ");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(cars().value(row, "FIO").toString().isEmpty());
}

TEST_F(CarWindowTest, EditingAStoredCarKeepsItsPlateAndTicket) {
    const QString plate = cars().value(0, "GOS_NUMBER").toString();
    // The ticket is set directly in the table and the dataset is reopened, so the window holds it
    // without ever editing it.
    t.db().execute("update car set ticket = 77 where gos_number = :p", {{"p", plate}});
    window->fdsCar->reopen();
    const int row = rowOf(plate);
    cars().setCurrentRow(row);
    // Changing the plate of a stored car is expected not to move it. The colour lands under the
    // old plate and the ticket keeps 77. No car appears under the new plate, and the dataset reads
    // back the old plate.
    cars().setValue("GOS_NUMBER", "Я999ЯЯ");
    cars().setValue("COLOR", "лиловый");
    cars().post();

    EXPECT_EQ(t.db().selectValue("select color from car where gos_number = :p", {{"p", plate}}).toString(), "лиловый");
    EXPECT_EQ(t.db().selectValue("select ticket from car where gos_number = :p", {{"p", plate}}).toInt(), 77);
    EXPECT_TRUE(t.db().select("select 1 from car where gos_number = 'Я999ЯЯ'").isEmpty());
    // The row is read back by the stored plate and shows it again.
    EXPECT_EQ(cars().value(cars().currentRow(), "GOS_NUMBER").toString(), plate);
    EXPECT_EQ(cars().value(cars().currentRow(), "COLOR").toString(), "лиловый");
}

TEST_F(CarWindowTest, FootersCountAverageYearAndDieselCars) {
    // The cast keeps the fraction of the average year, because Firebird's avg over an integer
    // column gives an integer.
    const QList<QVariantList> totals =
        t.db().select("select count(*), avg(cast(made_year as double precision)), sum(fuel), sum(out_door) from car");
    const DataGrid& grid = *window->carsGrid;
    EXPECT_EQ(grid.footerText("MARK").remove(QChar(0xA0)).remove(' '), totals[0][0].toString());
    EXPECT_NEAR(grid.footerText("MADE_YEAR").replace(',', '.').remove(QChar(0xA0)).remove(' ').toDouble(),
                totals[0][1].toDouble(), 0.05);
    EXPECT_EQ(grid.footerText("FUEL").remove(QChar(0xA0)).remove(' '), totals[0][2].toString());
    EXPECT_EQ(grid.footerText("OUT_DOOR").remove(QChar(0xA0)).remove(' '), totals[0][3].toString());
    // MODEL has no total, so its footer stays empty.
    EXPECT_TRUE(grid.footerText("MODEL").isEmpty());
}

TEST_F(CarWindowTest, DropDownsFollowTheCurrentSectorAndMake) {
    // The apostrophes check that values go in as data. The make "Л" checks that another make's
    // models stay out of "Л'Эспри"'s list. " Седан " is expected trimmed, and the last car has
    // neither make nor sector.
    addCar({{"GOS_NUMBER", "Д'001"}, {"MARK", "Л'Эспри"}, {"MODEL", "Купе"}});
    addCar({{"GOS_NUMBER", "Д'002"}, {"MARK", "Л'Эспри"}, {"MODEL", " Седан "}});
    addCar({{"GOS_NUMBER", "Д'003"}, {"MARK", "Л"}, {"MODEL", "Чужая"}});
    addCar({{"GOS_NUMBER", "Д'004"}});
    window->fdsCar->reopen();
    const QString sector = t.db().selectValue("select first 1 code from sector order by code").toString();
    QStringList places;
    for (const QVariantList& r : t.db().select("select n from sector where code = :c order by n", {{"c", sector}}))
        places.append(r[0].toString());
    ASSERT_FALSE(places.isEmpty());
    // Sorting as text puts, for example, "10" before "9", matching how the list is built.
    places.sort();   // the list holds the places as text, in the order of their text

    struct Case { const char* plate; const char* column; QVariantMap set; QStringList expected; };
    // Each case picks a car, optionally types values into its row, runs the column's
    // beforeDropDown and compares the pick list with the case's expected list.
    const Case cases[] = {
        {"Д'001", "MODEL", {}, {"Купе", "Седан"}},        // the apostrophe is data, not statement text
        {"Д'004", "MODEL", {}, {" "}},                    // no make: the single blank item
        {"Д'004", "N", {}, {" "}},                        // no sector: likewise
        {"Д'004", "N", {{"SECTOR", sector}}, places},     // the row's own sector, as just typed
    };
    for (const Case& c : cases) {
        cars().setCurrentRow(rowOf(c.plate));
        // Values are typed without posting, so the list must follow the row as edited.
        for (auto [name, value] : c.set.asKeyValueRange()) cars().setValue(name, value);
        GridColumn* column = window->carsGrid->column(c.column);
        ASSERT_TRUE(column && column->beforeDropDown);
        column->beforeDropDown(*column);
        EXPECT_EQ(column->pickList, c.expected) << c.plate << " " << c.column;
        // Cancelling undoes the typed sector, so later cases start from the row as stored.
        cars().cancel();
    }
}

TEST_F(CarWindowTest, FuelIsChosenAsAWordAndStoredAsItsCode) {
    const GridColumn* fuel = window->carsGrid->column("FUEL");
    ASSERT_TRUE(fuel);
    // FUEL is a key list: the codes 0 and 1 are stored, and their words are shown and chosen.
    EXPECT_EQ(editorKindFor(cars().field("FUEL"), *fuel), EditorKind::KeyList);
    EXPECT_EQ(fuel->pickList, (QStringList{"бензин", "дизтопливо"}));
    EXPECT_EQ(fuel->pickTextFor("1"), "дизтопливо");
    EXPECT_EQ(fuel->pickTextFor("0"), "бензин");
}

// The fuel is a number shown by its word: the word reads as text, from the cell's left.
TEST_F(CarWindowTest, TheFuelWordStandsAtTheLeftOfItsCell) {
    window->resize(1200, 600);
    window->show();
    QTableView* view = window->carsGrid->view();
    // A car with fuel 0 is found in the dataset and turned into its position in the view, since
    // the view's order may differ from the dataset's.
    const int row = window->carsGrid->shownPosition(cars().locate("FUEL", 0));
    ASSERT_GE(row, 0);
    const QModelIndex cell = view->model()->index(row, cars().fieldIndex("FUEL"));
    view->scrollTo(cell);
    const QRect rect = view->visualRect(cell);
    const QImage picture = view->viewport()->grab(rect).toImage();
    // Scans pixel columns from the left, skipping two pixel rows at top and bottom. The first
    // pixel with gray below 100 marks where the text starts, and it must lie within 8 pixels of
    // the cell's left edge.
    int firstInk = -1;   // the first column of the cell with a letter's pixels
    for (int x = 0; x < picture.width() && firstInk < 0; ++x)
        for (int y = 2; y < picture.height() - 2; ++y)
            if (qGray(picture.pixel(x, y)) < 100) {
                firstInk = x;
                break;
            }
    ASSERT_GE(firstInk, 0) << "nothing written in the cell";
    EXPECT_LT(firstInk, 8) << "«бензин» does not start at the left of a cell " << rect.width() << " wide";
}

TEST_F(CarWindowTest, ADuplicatePlateIsRefusedAndTheRowStaysAsTyped) {
    const QString taken = cars().value(3, "GOS_NUMBER").toString();
    // A new car is expected to start as actual with fuel 0.
    cars().append();
    EXPECT_TRUE(cars().value("ACTUAL").toBool());
    EXPECT_EQ(cars().value("FUEL").toInt(), 0);
    cars().setValue("GOS_NUMBER", taken);
    cars().setValue("MARK", "Дубль");
    // A direct post must throw a DbError of kind UniqueKey, with translated text rather than the
    // constraint name PK_CAR. The row must keep Insert and the typed plate and make.
    try {
        cars().post();
        FAIL() << "posted a second car with the plate " << taken.toStdString();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind, DbError::Kind::UniqueKey);
        EXPECT_FALSE(e.text.contains("PK_CAR"));   // the translated message, not the server's text
    }
    EXPECT_EQ(cars().state(), Dataset::State::Insert);
    EXPECT_EQ(cars().value("GOS_NUMBER").toString(), taken);
    EXPECT_EQ(cars().value("MARK").toString(), "Дубль");

    // Leaving the row in the grid posts it: the window shows the same refusal and the row stays.
    const int typedRow = cars().currentRow();
    window->carsGrid->setCurrentRow(0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].contains("PK_CAR"));
    EXPECT_EQ(cars().currentRow(), typedRow);
    EXPECT_EQ(cars().state(), Dataset::State::Insert);
    EXPECT_EQ(cars().value("GOS_NUMBER").toString(), taken);
}

TEST_F(CarWindowTest, ADriverAddedInThePanelIsStoredForTheCurrentCar) {
    window->resize(1100, 600);
    window->show();
    // Picks the first car that already has drivers, so the opened detail panel in car.png shows
    // rows.
    const int row = cars().locate("GOS_NUMBER", t.db().selectValue(
        "select first 1 c.gos_number from car c where exists (select 1 from driver d where d.car_n = c.gos_number)"));
    ASSERT_GE(row, 0);
    window->carsGrid->setCurrentRow(row);
    const QString plate = cars().value("GOS_NUMBER").toString();
    window->carsGrid->setRowDetailVisible(true);
    ASSERT_TRUE(window->carsGrid->isRowDetailVisible());
    window->grab().save(QDir::temp().filePath("car.png"));

    // The person is the lowest id not yet driving this car, so the first post cannot be refused.
    const QVariant person = t.db().selectValue(
        "select first 1 id from member m where not exists "
        "(select 1 from driver d where d.car_n = :p and d.member_id = m.id) order by id",
        {{"p", plate}});
    Dataset& drivers = *window->fdsDriver;
    drivers.append();
    // A new driver row is expected to take the current car's plate.
    EXPECT_EQ(drivers.value("CAR_N").toString(), plate);
    drivers.setValue("MEMBER_ID", person);
    drivers.post();
    EXPECT_EQ(t.db().selectValue("select count(*) from driver where car_n = :p and member_id = :m",
                                 {{"p", plate}, {"m", person}}).toInt(), 1);
    EXPECT_FALSE(drivers.value("FIO").toString().isEmpty());

    // The same person twice for one car is refused, and the row stays.
    drivers.append();
    drivers.setValue("MEMBER_ID", person);
    EXPECT_THROW(drivers.post(), DbError);
    EXPECT_EQ(drivers.state(), Dataset::State::Insert);
    EXPECT_EQ(drivers.value("MEMBER_ID"), person);
}

// A required value left empty is named as the window shows it: by the column's
// title in the grid, by the name's label for a driver chosen by name.
TEST_F(CarWindowTest, AnEmptyRequiredValueIsNamedByItsLabelInTheGridAndInTheRecordEditor) {
    window->resize(1100, 600);
    window->show();
    // A car with a make but no plate is left by moving the grid to row 0. That posts the car, and
    // exactly one message naming the plate column must be reported.
    cars().append();
    cars().setValue("MARK", "Лада");
    window->carsGrid->setCurrentRow(0);
    EXPECT_EQ(errors, QStringList{"Не заполнено поле \"Автомобиль — гос. номер\""});
    cars().cancel();

    window->carsGrid->setCurrentRow(0);
    window->carsGrid->setRowDetailVisible(true);
    DataGrid* driversGrid = nullptr;
    // The drivers grid is found among the window's children by its dataset.
    for (DataGrid* grid : window->findChildren<DataGrid*>())
        if (grid->dataset() == window->fdsDriver) driversGrid = grid;
    ASSERT_NE(driversGrid, nullptr);
    window->fdsDriver->append();
    // The record editor is opened over the drivers grid on a new row with no person. Its post must
    // fail and report the driver by its label.
    TkfEditDialog dialog(DataGridAccess::of(*driversGrid));
    QStringList shown;
    dialog.setErrorHandler([&](const QString& text) { shown << text; });
    EXPECT_FALSE(dialog.post());
    EXPECT_EQ(shown, QStringList{"Не заполнено поле \"Водитель\""});
}

TEST_F(CarWindowTest, ANewCarIsStoredWithItsDefaultsAndNoTicketAndStaysShown) {
    cars().append();
    cars().setValue("GOS_NUMBER", "Н123НН 77");
    cars().setValue("MARK", "Лада");
    cars().post();
    // A new car with only plate and make is expected to be stored as actual, with out_door,
    // persist_out_door and fuel at 0 and no ticket. It stays shown in Browse.
    const QList<QVariantList> stored =
        t.db().select("select actual, out_door, persist_out_door, fuel, ticket from car where gos_number = 'Н123НН 77'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], (QVariantList{true, 0, 0, 0, QVariant()}));
    EXPECT_EQ(cars().state(), Dataset::State::Browse);
    EXPECT_EQ(cars().value("GOS_NUMBER").toString(), "Н123НН 77");
    EXPECT_EQ(cars().value("MARK").toString(), "Лада");
}

// A colour typed on a row, then cancelled, is expected to lead the list. Colours already stored
// are offered trimmed.
TEST_F(CarWindowTest, TheColourListOffersColoursTypedLately) {
    cars().setCurrentRow(0);
    cars().setValue("COLOR", "сиреневый в крапинку");
    cars().cancel();   // never stored, yet offered
    GridColumn* color = window->carsGrid->column("COLOR");
    ASSERT_TRUE(color && color->beforeDropDown);
    color->beforeDropDown(*color);
    ASSERT_FALSE(color->pickList.isEmpty());
    EXPECT_EQ(color->pickList.first(), "сиреневый в крапинку");
    const QString storedColor = t.db().selectValue("select first 1 trim(color) from car where color > ''").toString();
    EXPECT_TRUE(color->pickList.contains(storedColor));
}

// A father and his son share «Фамилия И.О.»: the son chosen as owner or
// driver is stored as the son, not as the first person of that name.
TEST_F(CarWindowTest, NamesakesChosenInTheLookUpsAreStoredAsChosen) {
    const QVariant plate = t.db().selectValue("select first 1 gos_number from car where owner is not null order by gos_number");
    const QVariant father = t.db().selectValue("select owner from car where gos_number = :p", {{"p", plate}});
    // The son is a copy of the father's name rows under a new id, max(id) + 1.
    const int son = t.db().selectValue("select max(id) + 1 from member").toInt();
    t.db().execute("insert into member (id, f, i, o, check_info) select :NEW, f, i, o, 1 from member where id = :ID",
                   {{"NEW", son}, {"ID", father}});
    // The window is opened again so the new person is among the names it reads.
    openWindow();
    cars().setCurrentRow(rowOf(plate.toString()));

    // chooseInLookupCell picks the person by id in the name lookup, so the stored owner must be
    // the son rather than the father with the same name. The same is then checked for a new
    // driver.
    ASSERT_TRUE(test::chooseInLookupCell(*window->carsGrid, cars().currentRow(), "FIO", son));
    cars().post();
    EXPECT_EQ(t.db().selectValue("select owner from car where gos_number = :p", {{"p", plate}}).toInt(), son);

    Dataset& drivers = *window->fdsDriver;
    drivers.append();
    ASSERT_TRUE(test::chooseInLookupCell(*window->driversGrid, drivers.currentRow(), "FIO", son));
    drivers.post();
    EXPECT_EQ(t.db().selectValue("select count(*) from driver where car_n = :p and member_id = :m",
                                 {{"p", plate}, {"m", son}}).toInt(), 1);
    // Neither choice may cause a reported error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CarWindowTest, EveryWrittenColumnOfAStoredCarIsStored) {
    cars().setCurrentRow(0);
    const QVariantMap plate{{"p", cars().value("GOS_NUMBER")}};
    // Using "is distinct from" gives a different member even when the car has no owner, where "<>"
    // against null would match no one.
    const QVariant owner = t.db().selectValue("select min(id) from member where id is distinct from "
                                              "(select owner from car where gos_number = :p)", plate);
    // Takes a sector place no car occupies, so the new SECTOR and N do not collide with another
    // car.
    const QList<QVariantList> place = t.db().select(
        "select first 1 code, n from sector s where not exists (select * from car c where c.sector = s.code "
        "and c.n = s.n) order by n desc");
    ASSERT_EQ(place.size(), 1);
    // flipped swaps a stored 0/1 column. For example, a stored out_door of 1 gives 0.
    auto flipped = [&](const char* column) {
        return 1 - t.db().selectValue(QString("select %1 from car where gos_number = :p").arg(column), plate).toInt();
    };
    // Each written column gets a value unlike the stored one, so expectEditStored can tell whether
    // any column was left out. The key condition finds the car by its plate.
    test::expectEditStored(cars(), t.db(), "car", "gos_number = :p", plate,
                           {{"MARK", "Шкода"}, {"MODEL", "Йети"}, {"MADE_YEAR", 2013}, {"COLOR", "бежевый"},
                            {"OWNER", owner}, {"OUT_DOOR", flipped("out_door")},
                            {"PERSIST_OUT_DOOR", flipped("persist_out_door")}, {"CARD", "987654"}, {"V", 1.8},
                            {"POWER", 152}, {"FUEL", flipped("fuel")},
                            {"ACTUAL", !t.db().selectValue("select actual from car where gos_number = :p", plate).toBool()},
                            {"SECTOR", place[0][0]}, {"N", place[0][1]}, {"COMMENT", "после ремонта"}});
}

TEST_F(CarWindowTest, AStoredDriversPersonAndCarAreWritten) {
    // Takes the first car that has drivers, so the drivers detail has a row to edit.
    const QVariant plate = t.db().selectValue("select min(car_n) from driver");
    cars().setCurrentRow(rowOf(plate.toString()));
    Dataset& drivers = *window->fdsDriver;
    ASSERT_GT(drivers.rowCount(), 0);
    drivers.setCurrentRow(0);
    const QVariant otherCar = t.db().selectValue("select min(gos_number) from car where gos_number > :p", {{"p", plate}});
    // The new person has no driver rows at all, so the new pair of car and person is certainly
    // free.
    const QVariant person = t.db().selectValue(
        "select min(id) from member m where not exists (select * from driver d where d.member_id = m.id)");
    // The condition names the new car and person, because after the edit the driver row is found
    // by those values.
    test::expectEditStored(drivers, t.db(), "driver", "car_n = :c and member_id = :m", {{"c", otherCar}, {"m", person}},
                           {{"CAR_N", otherCar}, {"MEMBER_ID", person}});
}

// Every title is a caption, never a column's name.
TEST_F(CarWindowTest, EveryTitleIsACaptionNotAColumnName) {
    // For every column, the title shown must differ from the field's name.
    for (int c = 0; c < window->carsGrid->columnCount(); ++c) {
        const GridColumn& column = window->carsGrid->columnAt(c);
        EXPECT_NE(window->carsGrid->titleOf(column), column.fieldName);
    }
    EXPECT_EQ(window->carsGrid->titleOf(*window->carsGrid->column("MARK")), "Автомобиль|марка");
}
