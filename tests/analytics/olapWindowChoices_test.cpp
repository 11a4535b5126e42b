// The analytics window as a board member meets it: Russian captions over the
// lists, numbers in the Russian form, a question before a rearranged layout
// is dropped, the members beside the rows behind a cell, and a table too wide
// for a sheet offered on its side.
#include "olapWindowFixture.h"

#include "analysis.h"
#include "crossGrid.h"
#include "crossTableWidget.h"
#include "dataGrid.h"
#include "drillThrough.h"
#include "qtPrinting.h"
#include "questionAnswers.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

using namespace tav;
using namespace tav::analytics;
using tav::test::OlapWindowTest;
using tav::test::paymentsQuery;

namespace {

const QString boxesQuery = "Боксы по категориям и владельцам";

// As the user picks a query: a click on its name in the list.
void clickQuery(TfrmOlap& w, const QString& name) {
    // Clicks through the view's viewport, not the dataset, so the change of query takes the same
    // route as a user's click. `locate` finds the row whose NAME matches, and column 1 is the
    // title cell of that row.
    QTableView& list = *w.queriesGrid->view();
    const QModelIndex cell = list.model()->index(w.fdsAnalitic->locate("NAME", name), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
}

// Only visible columns count, in grid order, so the expected lists match what the user actually
// sees.
QStringList titles(const DataGrid& grid) {
    QStringList shown;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.columnAt(c).visible) shown.append(grid.titleOf(grid.columnAt(c)));
    return shown;
}

// The program's locale for the time of a test.
struct ProgramLocale {
    // `former` is default-constructed before this body runs, so it holds the previous default
    // locale, which the destructor then restores.
    explicit ProgramLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ProgramLocale() { QLocale::setDefault(former); }
    QLocale former;
};

} // namespace

TEST_F(OlapWindowTest, TheListsAreTitledInRussian) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    EXPECT_EQ(titles(*w->queriesGrid), (QStringList{"№", "Название", "Текст запроса"}));
    EXPECT_EQ(titles(*w->layoutsGrid), (QStringList{"№", "№ запроса", "Название", "Расположение полей"}));
}

TEST_F(OlapWindowTest, TheGridShowsNumbersInTheProgramsRussianFormGroupedInEveryColumn) {
    // Set before the window opens, so every number the window formats uses the Russian form.
    const ProgramLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->fdsShema->setCurrentRow(w->fdsShema->locate("NAME", "Число платежей по годам"));   // a count and a sum
    const CrossTable& t = *w->analysis->table();
    // The last entry on the rows axis is the row whose cells the test checks as totals.
    const int total = t.entryCount(Axis::Rows) - 1;
    // Money looks like "-1 234 567,50": groups of three split by a non-breaking space, a decimal
    // comma and two decimals. A count has the same grouping and no decimals.
    const QRegularExpression money("^-?\\d{1,3}(\u00A0\\d{3})*,\\d\\d$"), count("^\\d{1,3}(\u00A0\\d{3})*$");
    int groupedCounts = 0;
    for (int c = 0; c < t.entryCount(Axis::Columns); ++c) {
        const QString text = t.text(total, c);
        // Measure 0 is taken to be the count. Any other measure must take the money form.
        if (t.measureOf(total, c) == 0) {
            EXPECT_TRUE(count.match(text).hasMatch()) << text.toStdString();
            groupedCounts += text.contains(u'\u00A0') ? 1 : 0;
        } else {
            EXPECT_TRUE(money.match(text).hasMatch()) << text.toStdString();
        }
    }
    EXPECT_GT(groupedCounts, 0);   // the demo has thousands of payments
    w->sliceGrid->grid()->setCurrentCell(total, t.entryCount(Axis::Columns) - 1);
    // The status value has no thousands grouping (\d+) and one or two decimals after a comma.
    EXPECT_TRUE(w->sliceGrid->statusLabel()->text().contains(QRegularExpression("Значение: -?\\d+,\\d{1,2}$")))
        << w->sliceGrid->statusLabel()->text().toStdString();
}

TEST_F(OlapWindowTest, SwitchingQueriesAsksBeforeARearrangedLayoutIsDropped) {
    struct Case { QMessageBox::StandardButton answer; bool stays; bool saved; };
    // The one that saves comes last: the others find the stored layout as it was.
    const Case cases[] = {{QMessageBox::Cancel, true, false}, {QMessageBox::No, false, false}, {QMessageBox::Yes, false, true}};
    for (const Case& c : cases) {
        // Tagged with the button's numeric value, so a failure shows which answer was given.
        SCOPED_TRACE(int(c.answer));
        auto w = openWindow();
        w->show();
        ASSERT_TRUE(settle(*w));
        const QVariant layoutId = w->fdsShema->value("ID");
        // The stored XML as it was before the drop. After No or Cancel it must still read the
        // same.
        const QString before = stored("select xml from shema where id = :ID", {{"ID", layoutId}}).toString();
        // Dropping the "Бокс" field on the page zone rearranges the layout without saving it.
        drop(*w->sliceGrid->zone(Zone::Pages), {std::nullopt, -1, "Бокс"});
        const QString rearranged = w->analysis->layout();
        ASSERT_NE(rearranged, before);

        // From here on, each question is answered with this case's button, and `asked()` collects
        // the texts of the questions put.
        test::QuestionAnswers answers(c.answer);
        clickQuery(*w, boxesQuery);
        EXPECT_EQ(answers.asked(), QStringList{"Расположение полей изменено. Сохранить изменения схемы «Оплаты по месяцам»?"});
        const QString expected = c.stays ? paymentsQuery : boxesQuery;
        // The switch is waited for rather than checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->fdsAnalitic->value("NAME").toString() == expected; }, 1000))
            << w->fdsAnalitic->value("NAME").toString().toStdString();
        // The list shows the row the window is on, and only that one chosen.
        const QTableView& list = *w->queriesGrid->view();
        EXPECT_EQ(list.currentIndex().row(), w->fdsAnalitic->currentRow());
        // The selection must not keep the row that was left behind after a Cancel.
        for (const QModelIndex& chosen : list.selectionModel()->selectedIndexes())
            EXPECT_EQ(chosen.row(), w->fdsAnalitic->currentRow());
        if (c.stays) {
            EXPECT_EQ(w->analysis->layout(), rearranged);
        }
        // Only Yes writes the rearranged layout into SHEMA.
        EXPECT_EQ(stored("select xml from shema where id = :ID", {{"ID", layoutId}}).toString(),
                  c.saved ? rearranged : before);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }

    // A layout as it was applied, or as it was saved, goes without a question.
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    // Cancel is ready as the answer, so if a question were wrongly asked, the last check would
    // find the window still on the boxes query.
    test::QuestionAnswers answers(QMessageBox::Cancel);
    selectQuery(*w, boxesQuery);
    ASSERT_TRUE(settle(*w));
    selectQuery(*w, paymentsQuery);
    EXPECT_TRUE(answers.asked().isEmpty()) << answers.asked().join("\n").toStdString();
    EXPECT_EQ(w->fdsAnalitic->value("NAME").toString(), paymentsQuery);
}

TEST_F(OlapWindowTest, ARearrangedQueryWithoutLayoutsMayStayForANewOne) {
    // Query 90 has no layouts at all, so the question offers to save a new one rather than to save
    // changes to an existing one.
    t.db().execute("insert into analitic (id, name, select_sql) values (90, 'Без схем', "
                   "'select kind as \"Вид\", amount as \"Сумма\" from pay')");
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    selectQuery(*w, "Без схем");
    ASSERT_TRUE(settle(*w));
    ASSERT_EQ(w->fdsShema->rowCount(), 0);
    // Putting "Вид" on rows is enough to count as a rearrangement.
    drop(*w->sliceGrid->zone(Zone::Rows), {std::nullopt, -1, "Вид"});
    test::QuestionAnswers answers(QMessageBox::Yes);
    selectQuery(*w, paymentsQuery);
    EXPECT_EQ(answers.asked(), QStringList{"Расположение полей изменено и не сохранено. Сохранить его как новую схему?"});
    // After Yes the window stays on "Без схем" so the new layout can be named.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fdsAnalitic->value("NAME").toString() == "Без схем"; }, 1000));
    // The new layout row waits for its name; posted, it stores the arrangement for this query.
    ASSERT_EQ(w->fdsShema->state(), Dataset::State::Insert);
    w->fdsShema->setValue("NAME", "По видам");
    w->fdsShema->post();
    // The new row is bound to query 90 and holds exactly the window's current layout.
    EXPECT_EQ(stored("select xml from shema where analitic_id = 90 and name = 'По видам'").toString(),
              w->analysis->layout());
    EXPECT_EQ(w->analysis->slice().rows, (QList<Dimension>{{"Вид"}}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(OlapWindowTest, TheRowsBehindATotalShowTheMembersEachFallsUnder) {
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    const CrossTable& t = *w->analysis->table();
    DrillThroughDialog* dialog =
        w->sliceGrid->showRowsBehind(t.entryCount(Axis::Rows) - 1, t.entryCount(Axis::Columns) - 1);
    ASSERT_NE(dialog, nullptr);
    const QAbstractItemModel& rows = *dialog->view()->model();
    QStringList headers;
    for (int c = 0; c < rows.columnCount(); ++c) headers.append(rows.headerData(c, Qt::Horizontal).toString());
    // The members first, then the query's fields.
    ASSERT_EQ(headers.mid(0, 3), (QStringList{"Дата (год)", "Дата (месяц)", "Вид платежа"}));
    // The search starts at 3 so that "Вид платежа" finds the query field, not the member column of
    // the same name.
    const int date = int(headers.indexOf("Дата", 3)), kindField = int(headers.indexOf("Вид платежа", 3));
    ASSERT_GE(date, 3);
    ASSERT_GE(kindField, 3);
    QSet<QString> kinds, months;
    ASSERT_GT(rows.rowCount(), 100);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString day = rows.index(r, date).data().toString();   // "dd/MM/yyyy" with the date separator
        // The year member must equal the last four characters of the date. For example,
        // "15/03/2021" gives "2021".
        EXPECT_EQ(rows.index(r, 0).data().toString(), day.right(4)) << r;
        EXPECT_EQ(rows.index(r, 2).data().toString(), rows.index(r, kindField).data().toString()) << r;
        kinds.insert(rows.index(r, 2).data().toString());
        months.insert(rows.index(r, 1).data().toString());
    }
    EXPECT_GE(kinds.size(), 2);
    // Twelve distinct months show the total really spans a full year's rows.
    EXPECT_GE(months.size(), 12);
}

TEST_F(OlapWindowTest, ATableTooWideForASheetIsOfferedOnItsSide) {
    t.db().execute("create table wide_rows (n integer)");
    // The recursive part yields 0..127, which is 128 values. Crossing them gives 128 × 128 = 16384
    // rows, with n running from 0 to 16383.
    t.db().execute("insert into wide_rows with recursive k (i) as (select 0 from rdb$database union all "
                   "select i + 1 from k where i < 127) select a.i * 128 + b.i from k a cross join k b");
    t.db().execute("insert into analitic (id, name, select_sql) values (91, 'Широкий', 'select n as \"Н\" from wide_rows')");
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    selectQuery(*w, "Широкий");
    // One column per distinct n, so 16384 columns, far wider than a sheet.
    w->sliceGrid->changeSlice([](Slice& s) {
        s.columns = {{"Н"}};
        s.measures = {{"Н", Aggregate::Count}};
    });
    QTemporaryDir dir;
    // The file dialog is replaced by a fixed path inside the temporary directory.
    w->sliceGrid->setFileChooser([&](const QString&) { return dir.filePath("широкий.xlsx"); });

    // Answering No leaves the export undone: no file is written and the slice keeps "Н" on
    // columns.
    test::QuestionAnswers answers(QMessageBox::No);
    w->sliceGrid->aExportXlsx->trigger();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.asked()[0].contains("не помещается")) << answers.asked()[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("широкий.xlsx")));
    EXPECT_EQ(w->analysis->slice().columns, (QList<Dimension>{{"Н"}}));

    // Yes turns the table on its side. "Н" moves to the rows and the file is written.
    answers.reply(QMessageBox::Yes);
    w->sliceGrid->aExportXlsx->trigger();
    // The count is 2 because each export asks once, and the list keeps the earlier question.
    EXPECT_EQ(answers.asked().size(), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("широкий.xlsx")));
    EXPECT_EQ(w->analysis->slice().rows, (QList<Dimension>{{"Н"}}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
