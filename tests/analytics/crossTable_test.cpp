// The cube and the cross-table against tables worked out by hand from nine
// payments (cubeFixture.h).
#include "crossTable.h"
#include "cubeFixture.h"
#include "qtPrinting.h"
#include "tableExport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tav::analytics;
using tav::analytics::test::paymentsCube;
using tav::analytics::test::shownRows;

namespace {

// Formats numbers in the C locale: "." before two decimals and "," between thousands, as in the
// expected texts.
const CubeFormat cFormat{QLocale::c()};

// Fills only the three zones; totals and every other setting keep the slice's defaults.
Slice slice(QList<Dimension> rows, QList<Dimension> columns, QList<Measure> measures) {
    Slice s;
    s.rows = std::move(rows);
    s.columns = std::move(columns);
    s.measures = std::move(measures);
    return s;
}

Dimension years() { return {"Дата", {DatePart::Year}}; }

// Index of the first entry whose first headings.size() levels read the given texts, or -1 when
// none does; deeper levels are not compared, so {"Итого"} finds the grand total even on a
// two-level axis.
int entryOf(const CrossTable& t, Axis axis, const QStringList& headings) {
    for (int e = 0; e < t.entryCount(axis); ++e) {
        QStringList found;
        for (int l = 0; l < headings.size(); ++l) found.append(t.heading(axis, e, l).text);
        if (found == headings) return e;
    }
    return -1;
}

} // namespace

TEST(CodeColumn, CodesSurviveWideningFromOneToTwoToFourBytes) {
    struct Case { uint32_t distinct; int width; };
    // 7919 is prime and divides none of the counts, so i·7919 mod n visits every code below n
    // once, in scattered order. 200 codes fit one byte, 300 need two, and 70000 exceed 65,535 and
    // need four; codes pushed before each widening must still read back.
    for (const Case c : {Case{200, 1}, Case{300, 2}, Case{70000, 4}}) {
        CodeColumn codes;
        for (uint32_t i = 0; i < c.distinct; ++i) codes.push((i * 7919u) % c.distinct);
        EXPECT_EQ(codes.width(), c.width) << c.distinct;
        std::vector<uint32_t> read(c.distinct);
        codes.read(0, c.distinct, read.data());
        for (uint32_t i = 0; i < c.distinct; ++i) ASSERT_EQ(read[i], (i * 7919u) % c.distinct) << c.distinct << " at " << i;
    }
}

TEST(Cube, KeepsEachDistinctValueOnceAndNullAsCodeZero) {
    const auto cube = paymentsCube();
    ASSERT_EQ(cube->rowCount(), 9u);
    const CubeField& kind = cube->field(cube->fieldIndex("Вид"));
    EXPECT_EQ(kind.distinctCount(), 3u);   // NULL, "Взносы", "Свет"
    // Row 7 is the payment without a kind, and row 6 the one without an amount.
    EXPECT_EQ(kind.code(7), CubeField::nullCode);
    EXPECT_TRUE(kind.hasNulls());
    EXPECT_EQ(kind.value(kind.code(2)).toString(), "Свет");
    const CubeField& amount = cube->field(cube->fieldIndex("Сумма"));
    EXPECT_TRUE(amount.value(amount.code(6)).isNull());
    EXPECT_DOUBLE_EQ(amount.number(amount.code(3)), 800.25);
    EXPECT_EQ(cube->field(cube->fieldIndex("Бокс")).distinctCount(), 3u);   // code 0 for NULL, 17, 5
    EXPECT_FALSE(cube->field(cube->fieldIndex("Бокс")).hasNulls());
}

TEST(CrossTable, SumsByKindAndYearWithTotals) {
    const auto cube = paymentsCube();
    const CrossTable t(*cube, slice({{"Вид"}}, {years()}, {{"Сумма", Aggregate::Sum}}), cFormat);
    // Worked from the fixture: Взносы 2024 is -5556 + 5556 = 0 and 2025 is -6000 + 3000 = -3000;
    // Свет 2024 is 1200.5 + 800.25 = 2000.75; the "(пусто)" column is the undated row's 50; the
    // corner -849.25 is 50 + 2000.75 - 2900.
    const QList<QStringList> expected{
        {"", "(пусто)", "2024", "2025", "Итого"},
        {"(пусто)", "", "", "100.00", "100.00"},
        {"Взносы", "", "0.00", "-3,000.00", "-3,000.00"},
        {"Свет", "50.00", "2,000.75", "", "2,050.75"},   // 2025: a row with no amount
        {"Итого", "50.00", "2,000.75", "-2,900.00", "-849.25"},
    };
    EXPECT_EQ(shownRows(t), expected);
    // isTotal takes a row entry and a column entry: row 3 is the grand total row, column 3 the
    // total column, and (1, 1) a plain cell.
    EXPECT_TRUE(t.isTotal(3, 0));   // entries: the rows below the heading row
    EXPECT_TRUE(t.isTotal(0, 3));
    EXPECT_FALSE(t.isTotal(1, 1));
}

TEST(CrossTable, CountsAveragesMinimaMaximaAndDistinctValues) {
    const auto cube = paymentsCube();
    const CrossTable t(*cube,
                       slice({{"Вид"}}, {},
                             {{"Сумма", Aggregate::Count},
                              {"Сумма", Aggregate::Average},
                              {"Сумма", Aggregate::Min},
                              {"Сумма", Aggregate::Max},
                              {"Бокс", Aggregate::Distinct}}),
                       cFormat);
    ASSERT_EQ(t.entryCount(Axis::Columns), 5);   // one per measure
    struct Row { QString kind; QStringList cells; };
    // Averages: Взносы (-5556 + 5556 - 6000 + 3000) / 4 = -750; Свет 2050.75 / 3 = 683.583… →
    // 683.58; the total -849.25 / 8 = -106.156… → -106.16. The distinct boxes are 17 and 5, and
    // NULL is never counted.
    const QList<Row> expected{
        {"(пусто)", {"1", "100.00", "100.00", "100.00", "1"}},
        {"Взносы", {"4", "-750.00", "-6,000.00", "5,556.00", "2"}},
        {"Свет", {"3", "683.58", "50.00", "1,200.50", "2"}},   // the NULL amount is not counted
        {"Итого", {"8", "-106.16", "-6,000.00", "5,556.00", "2"}},
    };
    for (const Row& row : expected) {
        const int r = entryOf(t, Axis::Rows, {row.kind});
        ASSERT_GE(r, 0) << row.kind.toStdString();
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells.append(t.text(r, c));
        EXPECT_EQ(cells, row.cells) << row.kind.toStdString();
    }
    EXPECT_EQ(t.heading(Axis::Columns, 1, 0).text, "Сумма (среднее)");
    EXPECT_TRUE(t.heading(Axis::Columns, 1, 0).measure);
}

TEST(CrossTable, APageFilterLeavesTheExcludedValuesOut) {
    const auto cube = paymentsCube();
    Slice s = slice({{"Вид"}}, {years()}, {{"Сумма", Aggregate::Sum}});
    s.pages = {{"Операция"}};
    s.excluded["Операция"] = {"Начислено"};
    // Excluding Начислено drops rows 0 and 4 (-5556 and -6000), which leaves seven rows; the grand
    // total rises from -849.25 by 11556 to 10,706.75.
    const CrossTable t(*cube, s, cFormat);
    const int dues = entryOf(t, Axis::Rows, {"Взносы"});
    EXPECT_EQ(t.text(dues, entryOf(t, Axis::Columns, {"2024"})), "5,556.00");
    EXPECT_EQ(t.text(dues, entryOf(t, Axis::Columns, {"2025"})), "3,000.00");
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"Итого"}), entryOf(t, Axis::Columns, {"Итого"})), "10,706.75");
    EXPECT_EQ(t.filteredRowCount(), 7u);
    // A filter on a field that is not placed in the slice filters nothing.
    s.pages.clear();
    EXPECT_EQ(CrossTable(*cube, s, cFormat).filteredRowCount(), 9u);
}

TEST(CrossTable, DatesSplitIntoYearsAndMonthsInCalendarOrder) {
    const auto cube = paymentsCube();
    Slice s;
    s.place(*cube, "Дата", Zone::Rows);
    ASSERT_EQ(s.rows[0].parts, (QList<DatePart>{DatePart::Year, DatePart::Month}));
    s.measures = {{"Операция", Aggregate::Count}};
    const CrossTable t(*cube, s, cFormat);
    EXPECT_EQ(t.levelCaption(Axis::Rows, 0), "Дата (год)");
    EXPECT_EQ(t.levelCaption(Axis::Rows, 1), "Дата (месяц)");
    QStringList months2024;
    for (int r = 0; r < t.entryCount(Axis::Rows); ++r)
        if (t.heading(Axis::Rows, r, 0).text == "2024") months2024.append(t.heading(Axis::Rows, r, 1).text);
    // Months follow the calendar, not the alphabet (Ноябрь would come before Февраль), with the
    // year's subtotal last; 2024 has one January, two February and one November payment.
    EXPECT_EQ(months2024, (QStringList{"Январь", "Февраль", "Ноябрь", "Итого"}));
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"2024", "Февраль"}), 0), "2");
    // Four rows are dated 2025; the grand total of nine also counts the undated row.
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"2025", "Итого"}), 0), "4");
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"Итого"}), 0), "9");
}

TEST(CrossTable, SortsMembersByLabelOrByAMeasureEitherWay) {
    const auto cube = paymentsCube();
    struct Case { AxisSort sort; QStringList order; };
    // AxisSort's boolean is read as descending, as the failure message prints it. By label, it
    // reverses the order. By the sum, descending gives Свет 2050.75, then (пусто) 100, then Взносы
    // -3000, and ascending gives the reverse. The total stays last in every case.
    const Case cases[] = {
        {{}, {"(пусто)", "Взносы", "Свет", "Итого"}},
        {{AxisSort::By::Label, true, 0}, {"Свет", "Взносы", "(пусто)", "Итого"}},
        {{AxisSort::By::Measure, true, 0}, {"Свет", "(пусто)", "Взносы", "Итого"}},
        {{AxisSort::By::Measure, false, 0}, {"Взносы", "(пусто)", "Свет", "Итого"}},
    };
    for (const Case& c : cases) {
        Dimension kind{"Вид"};
        kind.sort = c.sort;
        const CrossTable t(*cube, slice({kind}, {}, {{"Сумма", Aggregate::Sum}}), cFormat);
        QStringList order;
        for (int r = 0; r < t.entryCount(Axis::Rows); ++r) order.append(t.heading(Axis::Rows, r, 0).text);
        EXPECT_EQ(order, c.order) << int(c.sort.by) << c.sort.descending;
    }
}

TEST(CrossTable, ACollapsedMemberShowsOnlyItsTotalAndExpandsAgain) {
    const auto cube = paymentsCube();
    Slice s = slice({{"Вид"}, {"Бокс"}}, {}, {{"Сумма", Aggregate::Sum}});
    s.collapsedRows = {{"Взносы"}};
    CrossTable t(*cube, s, cFormat);
    const int dues = entryOf(t, Axis::Rows, {"Взносы"});
    EXPECT_EQ(t.heading(Axis::Rows, dues, 1).text, "");
    // The collapsed member shows its own total, -6000 + 3000 - 5556 + 5556 = -3000, on one entry
    // with a blank box heading.
    EXPECT_EQ(t.text(dues, 0), "-3,000.00");
    EXPECT_TRUE(t.node(Axis::Rows, t.entries(Axis::Rows)[size_t(dues)].node).collapsed);
    EXPECT_EQ(t.entryCount(Axis::Rows), 2 + 1 + 3 + 1);   // (пусто): box, total; Взносы; Свет: 2 boxes, total; grand

    t.setCollapsed(Axis::Rows, {});
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"Взносы", "5"}), 0), "-3,000.00");
    // Expanded, box 5 holds -6000 + 3000 and box 17 holds -5556 + 5556.
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"Взносы", "17"}), 0), "0.00");
    // Paths are keyed by stored value, not by the shown label, so the NULL kind is not listed as
    // "(пусто)".
    EXPECT_EQ(t.expandablePaths(Axis::Rows), (QSet<QStringList>{{"\u0001"}, {"Взносы"}, {"Свет"}}));
}

TEST(CrossTable, WithoutTotalsOnlyTheMembersRemain) {
    const auto cube = paymentsCube();
    Slice s = slice({{"Вид"}}, {years()}, {{"Сумма", Aggregate::Sum}});
    s.rowTotals = false;
    s.columnTotals = false;
    const CrossTable t(*cube, s, cFormat);
    EXPECT_EQ(entryOf(t, Axis::Rows, {"Итого"}), -1);
    EXPECT_EQ(entryOf(t, Axis::Columns, {"Итого"}), -1);
    // Three kinds only, with no total entry.
    EXPECT_EQ(t.entryCount(Axis::Rows), 3);
}

TEST(CrossTable, TheRowsBehindACellAreThoseOfItsMembersAndFilters) {
    const auto cube = paymentsCube();
    Slice s = slice({{"Вид"}}, {years()}, {{"Сумма", Aggregate::Sum}});
    const CrossTable t(*cube, s, cFormat);
    const int light = entryOf(t, Axis::Rows, {"Свет"});
    // rowsBehind gives cube row indices: Свет in 2024 is rows 2 and 3; over all years it adds row
    // 6, whose amount is NULL, and the undated row 8.
    EXPECT_EQ(t.rowsBehind(light, entryOf(t, Axis::Columns, {"2024"})), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(t.rowsBehind(light, entryOf(t, Axis::Columns, {"Итого"})), (std::vector<size_t>{2, 3, 6, 8}));
    EXPECT_EQ(t.rowsBehind(entryOf(t, Axis::Rows, {"Итого"}), entryOf(t, Axis::Columns, {"Итого"})).size(), 9u);
    s.pages = {{"Операция"}};
    s.excluded["Операция"] = {"Оплачено"};
    const CrossTable charges(*cube, s, cFormat);
    // Excluding Оплачено leaves only the two charges, rows 0 and 4.
    EXPECT_EQ(charges.rowsBehind(entryOf(charges, Axis::Rows, {"Итого"}), entryOf(charges, Axis::Columns, {"Итого"})),
              (std::vector<size_t>{0, 4}));
}

TEST(CrossTable, TwoMeasuresOnRowsMakeARowEach) {
    const auto cube = paymentsCube();
    Slice s = slice({{"Вид"}}, {years()}, {{"Сумма", Aggregate::Sum}, {"Сумма", Aggregate::Count}});
    s.measuresOnRows = true;
    const CrossTable t(*cube, s, cFormat);
    EXPECT_EQ(t.headingDepth(Axis::Rows), 2);
    // Four row members (three kinds and the total), each with one entry per measure.
    EXPECT_EQ(t.entryCount(Axis::Rows), 4 * 2);
    const int counts = entryOf(t, Axis::Rows, {"Свет", "Сумма (количество)"});
    // Свет's only 2025 row has a NULL amount, so its count is 0; the entry just above is Свет's
    // sum, which shows that measures lie in their own order within a member.
    EXPECT_EQ(t.text(counts, entryOf(t, Axis::Columns, {"2025"})), "0");
    EXPECT_EQ(t.text(counts - 1, entryOf(t, Axis::Columns, {"2024"})), "2,000.75");
}

TEST(CrossTable, ASliceNamingFieldsTheCubeLacksShowsTheRest) {
    const auto cube = paymentsCube();
    const CrossTable t(*cube, slice({{"Нет такого"}, {"Вид"}}, {}, {{"Пропало", Aggregate::Sum}, {"Сумма", Aggregate::Sum}}),
                       cFormat);
    // The unknown dimension and the unknown measure are dropped rather than failing the table; the
    // remaining sum still gives -849.25.
    EXPECT_EQ(t.levelCount(Axis::Rows), 1);
    EXPECT_EQ(t.measureCount(), 1);
    EXPECT_EQ(t.text(entryOf(t, Axis::Rows, {"Итого"}), 0), "-849.25");
}

TEST(Slice, PlacingMovingAndRemovingFields) {
    const auto cube = paymentsCube();
    Slice s;
    s.place(*cube, "Вид", Zone::Rows);
    s.place(*cube, "Бокс", Zone::Rows);
    s.place(*cube, "Сумма", Zone::Measures);
    s.place(*cube, "Операция", Zone::Measures);
    // A Float field placed as a measure is summed, and a Text field is counted.
    EXPECT_EQ(s.measures, (QList<Measure>{{"Сумма", Aggregate::Sum}, {"Операция", Aggregate::Count}}));
    s.collapsedRows = {{"Взносы"}};
    s.move(*cube, Zone::Rows, 0, Zone::Columns, 0);   // a dimension leaves the zone it was in
    EXPECT_EQ(s.rows, (QList<Dimension>{{"Бокс"}}));
    EXPECT_EQ(s.columns, (QList<Dimension>{{"Вид"}}));
    // Moving a row dimension away clears the collapsed row paths.
    EXPECT_TRUE(s.collapsedRows.isEmpty());
    s.move(*cube, Zone::Columns, 0, Zone::Rows, 0);
    EXPECT_EQ(s.rows, (QList<Dimension>{{"Вид"}, {"Бокс"}}));
    s.rows[1].sort = {AxisSort::By::Measure, true, 1};
    s.remove(Zone::Measures, 0);   // the sort follows its measure to its new place
    EXPECT_EQ(s.rows[1].sort.measure, 0);
    s.remove(Zone::Measures, 0);
    // Removing the measure a sort refers to resets that sort to the default.
    EXPECT_EQ(s.rows[1].sort, AxisSort{});
    s.excluded["Вид"] = {"Свет"};
    s.remove(Zone::Rows, 0);   // its filter goes with it
    EXPECT_FALSE(s.excluded.contains("Вид"));
}

namespace {

// A cube of one field holding these values, one row each.
std::unique_ptr<Cube> oneFieldCube(ValueKind kind, const QVariantList& values) {
    auto cube = std::make_unique<Cube>();
    cube->begin({{"Значение", kind}});
    for (const QVariant& v : values) cube->appendRow({v});
    cube->finish();
    return cube;
}

} // namespace

// Members group by exact value: beyond 2^53, big and big + 1 stay apart where doubles would merge
// them. Texts ignore trailing blanks only: "а", "а " and "а   " are one member, " б" stays apart
// from "б", and "" joins "  ".
TEST(CrossTable, GroupsMembersAsTheDatabaseComparesThem) {
    struct Case { const char* what; ValueKind kind; QVariantList values; QMap<QString, QString> counts; };
    const qint64 big = 9007199254740992;   // 2^53: beyond it doubles skip odd integers
    const Case cases[] = {
        {"integers beyond 2^53", ValueKind::Integer, {big, big + 1, big + 1, -(big + 1)},
         {{"-9007199254740993", "1"}, {"9007199254740992", "1"}, {"9007199254740993", "2"}, {"Итого", "4"}}},
        {"texts differing in trailing blanks", ValueKind::Text, {"а", "а ", "а   ", "б", " б", "", "  "},
         {{"а", "3"}, {"б", "1"}, {" б", "1"}, {"", "2"}, {"Итого", "7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cube = oneFieldCube(c.kind, c.values);
        const CrossTable t(*cube, slice({{"Значение"}}, {}, {{"Значение", Aggregate::Count}}), cFormat);
        QMap<QString, QString> counts;
        for (int r = 0; r < t.entryCount(Axis::Rows); ++r) {
            const QString label = t.heading(Axis::Rows, r, 0).text;
            EXPECT_FALSE(counts.contains(label)) << "two members read " << label.toStdString();
            counts.insert(label, t.text(r, 0));
        }
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(CrossTable, ExactValuesAggregateWithoutBinaryNoiseAndAnAverageIsRoundedOnce) {
    struct Case { const char* what; ValueKind kind; QVariantList values; Aggregate fn; QString shown; QString written; };
    QVariantList dimes;
    for (int i = 0; i < 10000; ++i) dimes.append(0.1);
    const qint64 big = 9007199254740993;
    // Summing 0.1 ten thousand times in doubles drifts off 1000, while the exact sum is 1000. The
    // average of 1.00 and 1.01 is exactly 1.005 and rounds once, away from zero, to 1.01. As a
    // double, 0.1 + 0.2 is 0.30000000000000004, which is no short decimal, so that column sums in
    // doubles. Integers past 2^53 sum and compare exactly.
    const Case cases[] = {
        {"ten thousand dimes", ValueKind::Float, dimes, Aggregate::Sum, "1,000.00", "1000"},
        {"charges and payments that cancel out", ValueKind::Float, {-0.1, -0.1, -0.1, 0.3}, Aggregate::Sum, "0.00", "0"},
        {"a half kopeck rounds away from zero", ValueKind::Float, {1.00, 1.01}, Aggregate::Average, "1.01", "1.005"},
        {"a negative half kopeck too", ValueKind::Float, {-1.00, -1.01}, Aggregate::Average, "-1.01", "-1.005"},
        {"a third", ValueKind::Float, {0.0, 0.0, 1.0}, Aggregate::Average, "0.33", "0.333333333333333"},
        // A computed double is no short decimal: the field is summed in doubles as before.
        {"a floating column of computed values", ValueKind::Float, {0.1 + 0.2, 1e-12}, Aggregate::Sum, "0.30",
         "0.300000000001"},
        {"big integers", ValueKind::Integer, {big, qint64(1)}, Aggregate::Sum, "9,007,199,254,740,994", "9007199254740994"},
        {"the largest of big integers", ValueKind::Integer, {big - 1, big}, Aggregate::Max, "9,007,199,254,740,993",
         "9007199254740993"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cube = oneFieldCube(c.kind, c.values);
        const CrossTable t(*cube, slice({}, {}, {{"Значение", c.fn}}), cFormat);
        EXPECT_EQ(t.text(0, 0), c.shown);
        // The last field of the CSV's last line is the value as written, unrounded, beside the
        // two-decimal text that is shown.
        const QStringList lines = QString::fromUtf8(toCsv(exportGrid(t, true))).split("\r\n", Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(lines.size() - 1).section(u',', -1), c.written);
    }
}

TEST(ExactNumber, ReadsAsTheNearestDoubleWhateverTheCLocalesDecimalPoint) {
    // A copy of the name is kept, since the pointer setlocale returns may be overwritten by the
    // next call; the locale is restored at the end.
    const std::string former = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    struct Case { ExactNumber exact; double nearest; };
    // 9007199254740993.01 lies between the doubles 9007199254740992 and 9007199254740994, which
    // are two apart there, and is nearer the latter.
    const Case cases[] = {
        {ExactNumber(WideInt(900719925474099301), 2), 9007199254740994.0},   // 9007199254740993.01
        {ExactNumber(1, 0, 3), 1.0 / 3},
        {ExactNumber(-82281338, 2), -822813.38},
    };
    for (const Case& c : cases) EXPECT_EQ(c.exact.toDouble(), c.nearest) << c.exact.plain().toStdString();
    std::setlocale(LC_NUMERIC, former.c_str());
}
