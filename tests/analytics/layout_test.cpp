// Layouts saved and read back, layouts that name fields a query lost, and
// texts that are not layouts; the display formats; the text check that only
// lets plain SELECT statements through; the CSV of a small table.
#include "analysis.h"
#include "cubeFixture.h"
#include "dataQuery.h"
#include "error.h"
#include "sliceLayout.h"
#include "tableExport.h"

#include <gtest/gtest.h>

using namespace tav::analytics;
using tav::Error;
using tav::analytics::test::paymentsCube;

namespace {

// Builds a slice that sets every part a layout holds: date parts, a sort, pages, two aggregates,
// exclusions, collapsed members, the row-totals flag and measures on rows. A round trip that loses
// any one of them fails the equality checks. Each call returns a fresh copy to compare against.
Slice everything() {
    Slice s;
    // The third brace is the sort, and its last number names a measure of the slice. The loader
    // checks that this measure exists, as the damaged-layout case with measure="3" shows.
    s.rows = {{"Вид", {DatePart::Value}, {AxisSort::By::Measure, true, 1}}, {"Бокс"}};
    s.columns = {{"Дата", {DatePart::Year, DatePart::Quarter}}};
    s.pages = {{"Операция"}};
    // "Бокс" is both a row dimension and a distinct measure. A field may be used both ways, while
    // the same field named twice among dimensions is refused below.
    s.measures = {{"Сумма", Aggregate::Sum}, {"Бокс", Aggregate::Distinct}};
    s.excluded["Операция"] = {"Начислено"};
    s.excluded["Вид"] = {"\u0001", "Свет"};   // NULL is a value that can be left out
    // Collapsed members are given as paths of member texts, and the NULL member can be collapsed
    // like any other.
    s.collapsedRows = {{"Взносы"}, {"\u0001"}};
    s.collapsedColumns = {{"2024"}};
    s.rowTotals = false;
    s.measuresOnRows = true;
    return s;
}

} // namespace

// The loaded layout is checked twice, as a slice and as text. Saving the loaded slice must give
// the very same text, so saveLayout writes everything in a fixed order.
TEST(Layout, RoundTripGivesTheSameSliceAndTheSameText) {
    const auto cube = paymentsCube();
    const QString saved = saveLayout(everything());
    const LoadedLayout loaded = loadLayout(saved, *cube);
    EXPECT_TRUE(loaded.dropped.isEmpty());
    EXPECT_EQ(loaded.slice, everything());
    EXPECT_EQ(saveLayout(loaded.slice), saved);
    EXPECT_TRUE(saved.contains("<crossTableLayout version=\"1\">")) << saved.toStdString();
}

// "Касса" is added to the rows and to the exclusions, and "Пени" is added as a measure;
// paymentsCube has neither field. The dropped list names "Касса" only once although it appears
// twice, in the order the fields were met.
TEST(Layout, FieldsTheQueryNoLongerHasAreDroppedAndNamed) {
    const auto cube = paymentsCube();
    Slice s = everything();
    s.rows.append({"Касса"});
    s.measures.append({"Пени", Aggregate::Sum});
    s.excluded["Касса"] = {"1"};
    const LoadedLayout loaded = loadLayout(saveLayout(s), *cube);
    EXPECT_EQ(loaded.dropped, (QStringList{"Касса", "Пени"}));
    // What is left equals everything(), so the exclusion keyed by the lost field goes as well.
    EXPECT_EQ(loaded.slice, everything());
    EXPECT_EQ(droppedFieldsMessage(loaded.dropped), "В запросе больше нет полей «Касса», «Пени»: схема применена без них.");
}

// Each text must make loadLayout throw tav::Error whose text contains the given fragment. The
// unclosed layout gets the same message as text that is not XML, and the newer-version message
// quotes the number it read.
TEST(Layout, ADamagedLayoutIsRefusedWithAClearMessage) {
    struct Case { const char* text; const char* says; };
    const Case cases[] = {
        {"это не XML", "Схема повреждена"},
        {"<other version=\"1\"/>", "это не схема кросс-таблицы"},
        {"<crossTableLayout/>", "не указана версия"},
        {"<crossTableLayout version=\"7\"/>", "более новой версией программы (версия 7)"},
        {"<crossTableLayout version=\"1\"><rows><dimension field=\"Вид\"/></rows>", "Схема повреждена"},
        {"<crossTableLayout version=\"1\"><cells/></crossTableLayout>", "неизвестный элемент «cells»"},
        {"<crossTableLayout version=\"1\"><measures><measure field=\"Сумма\" function=\"median\"/></measures>"
         "</crossTableLayout>", "неизвестная функция «median»"},
        {"<crossTableLayout version=\"1\"><rows><dimension field=\"Дата\" parts=\"week\"/></rows></crossTableLayout>",
         "неизвестная часть даты «week»"},
        {"<crossTableLayout version=\"1\"><rows><dimension/></rows></crossTableLayout>", "нет атрибута «field»"},
        {"<crossTableLayout version=\"1\"><rows><dimension field=\"Вид\"/></rows><pages><dimension field=\"Вид\"/>"
         "</pages></crossTableLayout>", "поле «Вид» указано дважды"},
        {"<crossTableLayout version=\"1\"><rows><dimension field=\"Вид\" sort=\"measure\" measure=\"3\"/></rows>"
         "</crossTableLayout>", "несуществующему показателю"},
    };
    // The cube is needed even for refusals: duplicate fields and measure references are checked
    // against the loaded slice.
    const auto cube = paymentsCube();
    for (const Case& c : cases) {
        try {
            loadLayout(QString::fromUtf8(c.text), *cube);
            // This line runs only if nothing was thrown, so an accepted text is reported by its
            // own content.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(c.says))) << e.text.toStdString();
        }
    }
}

TEST(CubeFormat, ShowsEachKindInItsFormatWithTheLocalesSeparators) {
    struct Case { QLocale locale; ValueKind kind; QVariant value; QString shown; };
    // The C locale groups with commas and uses a dot for decimals. The Russian locale groups with
    // a no-break space (U+00A0) and uses a decimal comma.
    const QLocale c = QLocale::c(), ru(QLocale::Russian, QLocale::Russia);
    // For example, 1234567.125 rounds to two decimals as "1,234,567.13" and -0.001 becomes "0.00".
    // Integers stay ungrouped in either locale, 9007199254740993 (2^53 + 1) keeps its last digit,
    // a date-time shows only its date, and a null Text shows "(пусто)".
    const Case cases[] = {
        {c, ValueKind::Float, 1234567.125, "1,234,567.13"},
        {ru, ValueKind::Float, -1234.5, "-1\u00A0234,50"},
        {c, ValueKind::Float, -0.001, "0.00"},   // no minus before a zero
        {ru, ValueKind::Currency, 5556.0, "5\u00A0556,00 ₽"},
        {c, ValueKind::Integer, qint64(1234567), "1234567"},   // a member: a number of a thing, ungrouped
        {c, ValueKind::Integer, qint64(-17), "-17"},
        {ru, ValueKind::Integer, qint64(9007199254740993), "9007199254740993"},
        {c, ValueKind::Date, QDate(2026, 12, 14), "14/12/2026"},
        {ru, ValueKind::Date, QDate(2026, 12, 14), "14.12.2026"},
        {ru, ValueKind::DateTime, QDateTime(QDate(2026, 1, 2), QTime(13, 45)), "02.01.2026"},
        {c, ValueKind::Time, QTime(7, 5), "7:05"},
        {c, ValueKind::Boolean, true, "True"},
        {c, ValueKind::Boolean, false, "False"},
        {c, ValueKind::Text, QVariant(), "(пусто)"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CubeFormat(k.locale).value(k.kind, k.value), k.shown) << k.shown.toStdString();
    // datePart turns a number into a heading: month 3 gives "Март" and quarter 2 gives "2
    // квартал".
    EXPECT_EQ(CubeFormat(ru).datePart(DatePart::Month, 3), "Март");
    EXPECT_EQ(CubeFormat(ru).datePart(DatePart::Quarter, 2), "2 квартал");

    // Measures: every numeric kind grouped, exact values rounded once.
    struct Measure { QLocale locale; ValueKind kind; ExactNumber value; QString shown; };
    // The first two ExactNumber arguments are digits and decimal places. (56079000, 2) is
    // 560790.00, (-4, 3) is -0.004, which shows as an unsigned zero, and (-1234567891, 4) is
    // -123456.7891, which rounds to "-123,456.79".
    const Measure measures[] = {
        {ru, ValueKind::Integer, ExactNumber(1661244, 0), "1\u00A0661\u00A0244"},
        {c, ValueKind::Integer, ExactNumber(-1661244, 0), "-1,661,244"},
        {ru, ValueKind::Float, ExactNumber(56079000, 2), "560\u00A0790,00"},
        {ru, ValueKind::Float, ExactNumber(-4, 3), "0,00"},
        {ru, ValueKind::Float, ExactNumber(2010, 3, 2), "1,01"},   // 1.005 exactly, half away from zero
        {c, ValueKind::Currency, ExactNumber(-1234567891, 4), "-123,456.79"},
    };
    // number() formats measures and groups integers, while value() above formats members and
    // leaves integers ungrouped.
    for (const Measure& m : measures)
        EXPECT_EQ(CubeFormat(m.locale).number(m.kind, m.value), m.shown) << m.shown.toStdString();

    // status() shows up to two decimals with no grouping and drops trailing zeros. So 12.0 gives
    // "12", 1234.567 in Russian gives "1234,57", and -0.004 gives "0".
    struct Status { QLocale locale; double v; const char* shown; };
    for (const Status& s : {Status{c, 12.5, "12.5"}, Status{ru, 12.5, "12,5"}, Status{c, 12.0, "12"},
                           Status{c, -0.004, "0"}, Status{ru, 1234.567, "1234,57"}})
        EXPECT_EQ(CubeFormat(s.locale).status(s.v), s.shown);
}

// Two rows share the text with a comma and quotes, so its cell must be quoted with doubled inner
// quotes. Numbers are written with a dot and no grouping even though the format is Russian.
TEST(CsvExport, HeadingsFirstTotalsHeadedItogoQuotedAsRfc4180) {
    auto cube = std::make_unique<Cube>();
    cube->begin({{"Вид", ValueKind::Text}, {"Год", ValueKind::Integer}, {"Сумма", ValueKind::Float}});
    cube->append({{"Взносы, \"годовые\"", 2024, 1234.5}, {"Взносы, \"годовые\"", 2025, 10.0}, {"Свет", 2024, 0.1}});
    cube->finish();
    Slice s;
    s.rows = {{"Вид"}};
    s.columns = {{"Год"}};
    s.measures = {{"Сумма", Aggregate::Sum}};
    const CrossTable t(*cube, s, CubeFormat(QLocale(QLocale::Russian, QLocale::Russia)));
    const QByteArray csv = toCsv(exportGrid(t, true));
    // Totals: 1234.5 + 10 = 1244.5 on the first row, 1234.5 + 0.1 = 1234.6 for 2024, and 1244.6
    // overall. Свет has no 2025 value, so its cell is empty, and every line ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(csv), "Вид,2024,2025,Итого\r\n"
                                      "\"Взносы, \"\"годовые\"\"\",1234.5,10,1244.5\r\n"
                                      "Свет,0.1,,0.1\r\n"
                                      "Итого,1234.6,10,1244.6\r\n");
}
