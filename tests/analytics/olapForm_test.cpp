// The analytics window on the demo database: the cube built at once for the
// current query, its layouts read once the query has settled, the first
// layout applied, layouts saved from the slice, statements that are not
// plain selects refused, and the slice grid's zones, drill-through and exports.
#include "olapWindowFixture.h"

#include "analysis.h"
#include "crossGrid.h"
#include "crossTableWidget.h"
#include "dataset.h"
#include "drillThrough.h"
#include "recordNavigator.h"
#include "sliceZones.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::analytics;
using tav::test::OlapWindowTest;
using tav::test::paymentsQuery;


// Before settle() the cube is already built for the first query, but the slice is empty and the
// caption is the bare query name. Afterwards the first layout is applied and its name is appended
// to the caption after " - ".
TEST_F(OlapWindowTest, OpensOnTheFirstQueryAndAppliesItsFirstLayoutByNameOnceSettled) {
    auto w = openWindow();
    ASSERT_EQ(w->fdsAnalitic->value("NAME").toString(), paymentsQuery);
    ASSERT_TRUE(w->analysis->isOpen());
    EXPECT_EQ(w->analysis->cube().rowCount(), size_t(stored("select count(*) from pay").toInt()));
    EXPECT_TRUE(w->analysis->slice().isEmpty());   // the layouts are not read yet
    EXPECT_EQ(w->analysis->caption(), paymentsQuery);

    ASSERT_TRUE(settle(*w));
    EXPECT_EQ(w->fdsShema->value("NAME").toString(), "Оплаты по месяцам");
    EXPECT_EQ(w->analysis->caption(), paymentsQuery + " - Оплаты по месяцам");
    const Slice& s = w->analysis->slice();
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0].parts, (QList<DatePart>{DatePart::Year, DatePart::Month}));
    const CrossTable& table = *w->analysis->table();
    // The last entry on each axis is its total, so these indexes address the grand total.
    const int total = table.entryCount(Axis::Rows) - 1, all = table.entryCount(Axis::Columns) - 1;
    // The layout's grand total must match the sum of non-negative amounts in pay, to within half a
    // kopeck.
    EXPECT_NEAR(*table.value(total, all), stored("select sum(amount) from pay where amount >= 0").toDouble(), 0.005);
    EXPECT_EQ(w->sliceGrid->captionLabel()->text(), w->analysis->caption());
    // A new table starts on its first cell; the status zone shows the current value as "#0.##".
    CrossGrid& grid = *w->sliceGrid->grid();
    ASSERT_EQ(grid.currentRow(), 0);
    ASSERT_EQ(grid.currentColumn(), 0);
    grid.setCurrentCell(total, all);
    // The status line counts the rows that pass the filters against the cube's rows. It formats
    // the current cell through the table's own format.
    EXPECT_EQ(w->sliceGrid->statusLabel()->text(), QString("Записей: %1 из %2    Значение: %3")
                                                       .arg(table.filteredRowCount())
                                                       .arg(w->analysis->cube().rowCount())
                                                       .arg(table.format().status(*table.value(total, all))));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Moving through the queries rebuilds the cube at each step but does not touch the layout dataset
// until settle().
TEST_F(OlapWindowTest, TheCubeIsRebuiltAtEveryMoveButTheLayoutsAreReadOnceTheQueryHasSettled) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    QSignalSpy rebuilt(w->analysis, &Analysis::cubeChanged);
    QSignalSpy layoutsRead(w->fdsShema, &Dataset::reset);
    for (int row = 1; row < w->fdsAnalitic->rowCount(); ++row) w->fdsAnalitic->setCurrentRow(row);
    const int last = w->fdsAnalitic->rowCount() - 1;
    // Each move closes and opens the cube, giving two signals. With three queries, for example,
    // there are two moves and four signals.
    EXPECT_EQ(rebuilt.count(), 2 * last);   // closed and opened once per query
    EXPECT_EQ(layoutsRead.count(), 0);
    EXPECT_EQ(w->analysis->cube().fieldNames(),
              (QStringList{"Вид", "Категория", "Владелец", "Собственность", "Количество", "Плата в год"}));
    // The slice is cleared on each move, so no layout of an earlier query is applied to another
    // query's fields.
    EXPECT_TRUE(w->analysis->slice().isEmpty());   // the former query's layout is not kept

    ASSERT_TRUE(settle(*w));
    EXPECT_EQ(layoutsRead.count(), 2);   // closed and opened once
    // Once settled, only the current query's layouts are listed.
    EXPECT_EQ(w->fdsShema->value("ANALITIC_ID"), w->fdsAnalitic->value("ID"));
    EXPECT_EQ(w->analysis->caption(), "Боксы по категориям и владельцам - Категории");
    EXPECT_EQ(w->analysis->slice().measures.size(), 2);
}

// Row 1 is the second stored layout. Selecting it applies it at once and replaces the caption's
// suffix.
TEST_F(OlapWindowTest, ChoosingAnotherLayoutAppliesItAndNamesItInTheCaption) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->fdsShema->setCurrentRow(1);
    EXPECT_EQ(w->analysis->caption(), paymentsQuery + " - Число платежей по годам");
    EXPECT_EQ(w->analysis->slice().columns, (QList<Dimension>{{"Дата", {DatePart::Year}}}));
    EXPECT_EQ(w->analysis->slice().measures.size(), 2);
}

// The inner block destroys the first window before reconnecting, so the second window can only
// find the layout in the database.
TEST_F(OlapWindowTest, ALayoutSavedFromTheSliceIsFoundAgainAfterARestart) {
    {
        auto w = openWindow();
        ASSERT_TRUE(settle(*w));
        // The user drags the kind from the columns to the front of the rows, then names a new layout.
        drop(*w->sliceGrid->zone(Zone::Rows), {Zone::Columns, 0, "Вид платежа"});
        // The dropped kind now stands in front of the date, which gives two row dimensions.
        ASSERT_EQ(w->analysis->slice().rows.size(), 2);
        w->fdsShema->append();
        w->fdsShema->setValue("NAME", "По видам и месяцам");
        w->xmlMemo->setPlainText("<написано вручную/>");   // a hand edit is not what gets stored
        w->fdsShema->post();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        const QVariant xml = stored("select xml from shema where name = 'По видам и месяцам'");
        // What is stored is the analysis's layout text, not the memo's hand-edited content.
        EXPECT_EQ(xml.toString(), w->analysis->layout());
        EXPECT_EQ(stored("select analitic_id from shema where name = 'По видам и месяцам'"), w->fdsAnalitic->value("ID"));
        // The row stays listed with the key the database gave it.
        EXPECT_EQ(w->fdsShema->value("NAME").toString(), "По видам и месяцам");
        EXPECT_GT(w->fdsShema->value("ID").toInt(), 0);
        // After posting, the memo is rewritten with the stored text.
        EXPECT_EQ(w->xmlMemo->toPlainText(), w->analysis->layout());
    }
    // A second connection reads what the first one committed.
    auto again = t.connectAgain();
    auto w = openWindow(*again);
    ASSERT_TRUE(settle(*w));
    w->fdsShema->setCurrentRow(w->fdsShema->locate("NAME", "По видам и месяцам"));
    EXPECT_EQ(w->analysis->slice().rows, (QList<Dimension>{{"Вид платежа"}, {"Дата", {DatePart::Year, DatePart::Month}}}));
    EXPECT_EQ(w->analysis->caption(), paymentsQuery + " - По видам и месяцам");
}

// Posting a name that already exists adds a row. The earlier row with the same name keeps its XML
// untouched.
TEST_F(OlapWindowTest, ALayoutNamedLikeAnotherIsStoredAsANewRowBesideIt) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    const QString name = w->fdsShema->value("NAME").toString();
    const QVariant oldId = w->fdsShema->value("ID");
    const QVariant before = stored("select xml from shema where id = :ID", {{"ID", oldId}});
    // Dropping "Бокс" from the field list (no source zone, index -1) onto the pages changes the
    // slice, so the new row's XML differs from the old one.
    drop(*w->sliceGrid->zone(Zone::Pages), {std::nullopt, -1, "Бокс"});
    w->fdsShema->append();
    w->fdsShema->setValue("NAME", name);
    w->fdsShema->post();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // The query's two stored layouts plus the new one.
    EXPECT_EQ(w->fdsShema->rowCount(), 3);
    // The newest row of that name has the largest id, and the dataset stays positioned on it.
    const QVariant newest = stored("select max(id) from shema where name = :N", {{"N", name}});
    EXPECT_EQ(w->fdsShema->value("ID"), newest);
    EXPECT_EQ(stored("select xml from shema where id = :ID", {{"ID", newest}}).toString(), w->analysis->layout());
    EXPECT_EQ(stored("select xml from shema where id = :ID", {{"ID", oldId}}), before);
}

TEST_F(OlapWindowTest, ANewQueryTakesItsNumberFromTheGeneratorAndShowsABareCube) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    // gen_id with increment 0 reads the generator without advancing it, so the posted row must
    // take the next value.
    const qint64 next = stored("select gen_id(gen_analitic_id, 0) from rdb$database").toLongLong() + 1;
    w->fdsAnalitic->append();
    w->fdsAnalitic->setValue("NAME", "Машины по маркам");
    w->fdsAnalitic->setValue("SELECT_SQL", "select mark as \"Марка\", made_year as \"Год\" from car");
    w->fdsAnalitic->post();
    EXPECT_EQ(w->fdsAnalitic->value("ID").toLongLong(), next);
    // The cube is rebuilt on post, before settle() reads the new query's layouts.
    EXPECT_EQ(w->analysis->cube().fieldNames(), (QStringList{"Марка", "Год"}));
    ASSERT_TRUE(settle(*w));
    // A new query has no layouts, so the slice stays empty and the caption is the bare name.
    EXPECT_EQ(w->fdsShema->rowCount(), 0);
    EXPECT_TRUE(w->analysis->slice().isEmpty());
    EXPECT_EQ(w->analysis->caption(), "Машины по маркам");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A row posted without SELECT_SQL keeps the previous fields and reports no error.
TEST_F(OlapWindowTest, AnEmptyStatementLeavesTheCubeAsItWas) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    const QStringList before = w->analysis->cube().fieldNames();
    w->fdsAnalitic->append();
    w->fdsAnalitic->setValue("NAME", "Пока без запроса");
    w->fdsAnalitic->post();
    EXPECT_EQ(w->analysis->cube().fieldNames(), before);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Typing in the statement puts the dataset in Edit but does not rebuild the cube. Only the post
// rebuilds the cube from the new text and stores it.
TEST_F(OlapWindowTest, EditingTheStatementAndPostingRebuildsTheCube) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->pages->setCurrentIndex(1);
    w->queryNavigator->press(RecordNavigator::Button::Edit);
    w->sqlMemo->setPlainText("select kind as \"Вид\", amount as \"Сумма\" from pay");
    EXPECT_EQ(w->fdsAnalitic->state(), Dataset::State::Edit);
    // Five is the field count of the payments query before the edit.
    EXPECT_EQ(w->analysis->cube().fieldCount(), 5);   // nothing is rebuilt while editing
    w->queryNavigator->press(RecordNavigator::Button::Post);
    EXPECT_EQ(w->analysis->cube().fieldNames(), (QStringList{"Вид", "Сумма"}));
    EXPECT_EQ(stored("select select_sql from analitic where id = 1").toString(),
              "select kind as \"Вид\", amount as \"Сумма\" from pay");
    // The layouts of the query follow; the one naming fields the statement lost says so.
    ASSERT_TRUE(settle(*w));
    // The first layout names "Вид платежа", which the new statement lacks. It is applied without
    // that field and reports one error, leaving only the sum of "Сумма".
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("«Вид платежа»")) << errors[0].toStdString();
    EXPECT_EQ(w->analysis->slice().measures, (QList<Measure>{{"Сумма", Aggregate::Sum}}));
}

// A statement the server rejects leaves the analysis closed and both tables null. Choosing a
// working query opens the cube again.
TEST_F(OlapWindowTest, AStatementTheServerRejectsReportsItsErrorAndLeavesTheCubeEmpty) {
    t.db().execute("insert into analitic (id, name, select_sql) values (90, 'Сломанный', 'select nothing from nowhere')");
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    selectQuery(*w, "Сломанный");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("NOWHERE", Qt::CaseInsensitive)) << errors[0].toStdString();
    EXPECT_FALSE(w->analysis->isOpen());
    EXPECT_EQ(w->analysis->table(), nullptr);
    EXPECT_EQ(w->sliceGrid->grid()->table(), nullptr);
    // Another query brings the cube back.
    selectQuery(*w, paymentsQuery);
    EXPECT_TRUE(w->analysis->isOpen());
}

// Each statement must be refused with exactly one error and without the cube being opened. The
// text check refuses some of them, and the read-only transaction refuses the rest.
TEST_F(OlapWindowTest, StatementsThatWouldChangeDataAreRefusedAndChangeNothing) {
    const QStringList writers{
        "update pay set amount = 0",
        "delete from pay",
        "execute block returns (n integer) as begin delete from pay; n = 1; suspend; end",
        "select gen_id(gen_member_id, 1000) as n from rdb$database",
        "select q'{'}' as A, gen_id(gen_member_id, 1000) as G from rdb$database",
        "select amount from pay with lock",
        "select amount from pay for update",
        // Passes every check of the text; the read-only transaction stops it.
        "select n from wipe_payments",
    };
    // The procedure deletes rows when selected from, so only running it could show that it writes.
    t.db().execute("create procedure wipe_payments returns (n integer) as begin "
                   "delete from pay; n = 1; suspend; end");
    // Ids start at 101, and the loop selects the row "Пишущий 101+i" for each statement.
    int id = 100;
    for (const QString& sql : writers)
        t.db().execute("insert into analitic (id, name, select_sql) values (:ID, :NAME, :SQL)",
                       {{"ID", ++id}, {"NAME", QString("Пишущий %1").arg(id)}, {"SQL", sql}});
    const QVariant payments = stored("select count(*) from pay where amount <> 0");
    const QVariant generator = stored("select gen_id(gen_member_id, 0) from rdb$database");
    auto w = openWindow();
    for (int i = 0; i < writers.size(); ++i) {
        errors.clear();
        selectQuery(*w, QString("Пишущий %1").arg(101 + i));
        ASSERT_EQ(w->fdsAnalitic->value("NAME").toString(), QString("Пишущий %1").arg(101 + i));
        ASSERT_EQ(w->fdsAnalitic->value("SELECT_SQL").toString(), writers[i]);
        ASSERT_EQ(errors.size(), 1) << writers[i].toStdString();
        // The error may come from the SELECT-only check, the generator check, the lock check or
        // the read-only transaction.
        EXPECT_TRUE(errors[0].contains("только запросы SELECT") || errors[0].contains("генератор") ||
                    errors[0].contains("блокировать") || errors[0].contains("только для чтения"))
            << errors[0].toStdString();
        EXPECT_FALSE(w->analysis->isOpen());
    }
    // The counts before and after show that no row was deleted or zeroed and that no generator
    // advanced.
    EXPECT_EQ(stored("select count(*) from pay where amount <> 0"), payments);
    EXPECT_EQ(stored("select gen_id(gen_member_id, 0) from rdb$database"), generator);
}

// The second layout is stored as unclosed XML. Choosing it reports the damage once and keeps the
// previous slice and table, so the grid still takes drops.
TEST_F(OlapWindowTest, ADamagedStoredLayoutIsReportedAndTheSliceStaysUsable) {
    t.db().execute("update shema set xml = '<crossTableLayout version=\"1\"><rows>' where name = 'Число платежей по годам'");
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    const Slice before = w->analysis->slice();
    w->fdsShema->setCurrentRow(1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Схема повреждена")) << errors[0].toStdString();
    EXPECT_EQ(w->analysis->slice(), before);
    ASSERT_NE(w->analysis->table(), nullptr);
    drop(*w->sliceGrid->zone(Zone::Pages), {std::nullopt, -1, "Бокс"});
    EXPECT_EQ(w->analysis->slice().zoneOf("Бокс"), Zone::Pages);
}

// The window is shown so the zones have real geometry. end() gives a point just inside a zone's
// bottom-right corner, which drops after its last field.
TEST_F(OlapWindowTest, FieldsAreArrangedByDroppingThemOnZonesAndOnTheList) {
    auto w = openWindow();
    w->show();
    ASSERT_TRUE(settle(*w));
    CrossTableWidget& grid = *w->sliceGrid;
    auto end = [&](Zone z) { return grid.zone(z)->rect().bottomRight() - QPoint(1, 1); };
    drop(*grid.zone(Zone::Rows), {std::nullopt, -1, "Бокс"}, end(Zone::Rows));
    EXPECT_EQ(w->analysis->slice().rows.last().field, "Бокс");
    // A drop with no position puts the field at the front of the columns and takes it out of the
    // rows.
    drop(*grid.zone(Zone::Columns), {Zone::Rows, 1, "Бокс"});   // in front of the kind
    EXPECT_EQ(w->analysis->slice().columns.first().field, "Бокс");
    EXPECT_EQ(w->analysis->slice().rows.size(), 1);
    drop(*grid.zone(Zone::Measures), {std::nullopt, -1, "Вид платежа"}, end(Zone::Measures));
    // A text field dropped on the measures gets Count.
    EXPECT_EQ(w->analysis->slice().measures.last(), (Measure{"Вид платежа", Aggregate::Count}));
    const std::unique_ptr<QMimeData> back(dragData({Zone::Columns, 0, "Бокс"}));
    // Dropping a field back on the field list removes it from every zone.
    EXPECT_TRUE(grid.fieldList()->takeDrop(back.get()));
    EXPECT_FALSE(w->analysis->slice().zoneOf("Бокс").has_value());
    // The zones show what the slice holds.
    EXPECT_EQ(grid.zone(Zone::Measures)->count(), 2);
    // The arrow on a page button marks a field whose members are filtered.
    EXPECT_EQ(grid.zone(Zone::Pages)->button(0)->text(), "Операция ▾");   // it filters
}

TEST_F(OlapWindowTest, TheRowsBehindACellAreShownOnDoubleClick) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->show();
    CrossGrid& grid = *w->sliceGrid->grid();
    const CrossTable& table = *grid.table();
    // The first cell of a month that has payments.
    int row = 0, column = -1;
    // The search stops on the first non-total cell with a value. The outer ++row runs once more
    // after the inner loop finds it, hence the step back below.
    for (; row < table.entryCount(Axis::Rows) && column < 0; ++row)
        for (int c = 0; c < table.entryCount(Axis::Columns) && column < 0; ++c)
            if (!table.isTotal(row, c) && table.value(row, c)) column = c;
    --row;
    ASSERT_GE(column, 0);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(row, column).center());
    DrillThroughDialog* dialog = w->sliceGrid->lastDrillThrough();
    ASSERT_NE(dialog, nullptr);
    // rowsBehind gives the cube rows under the cell. Their amounts must add up to the cell's
    // value, and the dialog must list exactly that many rows.
    const std::vector<size_t> behind = table.rowsBehind(row, column);
    EXPECT_EQ(dialog->view()->model()->rowCount(), int(behind.size()));
    double sum = 0;
    const CubeField& amount = w->analysis->cube().field(w->analysis->cube().fieldIndex("Сумма"));
    for (size_t r : behind) sum += amount.number(amount.code(r));
    ASSERT_TRUE(table.value(row, column).has_value());
    EXPECT_NEAR(sum, *table.value(row, column), 0.005);
    EXPECT_FALSE(behind.empty());
}

TEST_F(OlapWindowTest, CollapsingAYearShowsItsTotalInOneRow) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->show();
    CrossGrid& grid = *w->sliceGrid->grid();
    const int before = grid.table()->entryCount(Axis::Rows);
    int year2024 = 0;
    while (grid.table()->heading(Axis::Rows, year2024, 0).text != "2024") ++year2024;
    // Clicking the toggle records the year as a collapsed path in the slice, and "expand all"
    // brings back every row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.toggleRect(Axis::Rows, year2024, 0).center());
    EXPECT_EQ(w->analysis->slice().collapsedRows.size(), 1);
    EXPECT_EQ(grid.table()->entryCount(Axis::Rows), before - 12);   // twelve months and the total make one row
    w->sliceGrid->aExpandAll->trigger();
    EXPECT_EQ(grid.table()->entryCount(Axis::Rows), before);
}

TEST_F(OlapWindowTest, ExportsFromTheToolbarWriteTheFileWhole) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    QTemporaryDir dir;
    QString asked;
    // The chooser is replaced by a lambda that records the filter and returns a path without an
    // extension. The export adds ".xlsx" or ".csv" to it.
    w->sliceGrid->setFileChooser([&](const QString& filter) {
        asked = filter;
        return dir.filePath("оплаты");
    });
    w->sliceGrid->aExportXlsx->trigger();
    EXPECT_TRUE(asked.contains("*.xlsx"));
    QFile xlsx(dir.filePath("оплаты.xlsx"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xlsx.read(2) == "PK");
    w->sliceGrid->aExportCsv->trigger();
    QFile csv(dir.filePath("оплаты.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The page filter the layout applies stands above the table.
    EXPECT_EQ(QString::fromUtf8(csv.readLine()), "Операция: Оплачено\r\n");
    EXPECT_EQ(csv.readLine(), "\r\n");
    EXPECT_TRUE(csv.readLine().startsWith("Дата (год),Дата (месяц)"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(OlapWindowTest, RefreshingTheDataKeepsTheArrangement) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    const Slice before = w->analysis->slice();
    const size_t rows = w->analysis->cube().rowCount();
    // One more payment goes into the database. Refreshing re-reads the rows but keeps the slice
    // exactly as it was.
    t.db().execute("insert into pay (member_id, stamp, amount, kind, box_id) "
                   "select first 1 owner_id, '2026-06-01 10:00', 1000, 1, id from box where owner_id is not null");
    w->aRefresh->trigger();
    EXPECT_EQ(w->analysis->cube().rowCount(), rows + 1);
    EXPECT_EQ(w->analysis->slice(), before);
}
