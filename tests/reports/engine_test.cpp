// The engine's pages: where bands and their texts stand, groups with totals,
// page breaks with page headers, footers and numbers, stretching texts, the
// queries' parameters, and faults that name the object.
#include "functionRegistry.h"
#include "reportEngine.h"
#include "reportsFixture.h"

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;

// Prepares reports from a fixed payments table and the script function registry. The default
// locale is Russian for each test and is reset to C afterwards.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : functions(script::createReportFunctions()) {
        // Payments of two kinds, sorted by kind.
        QueryRows pay;
        pay.columns = {QStringLiteral("KIND"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")};
        pay.rows = {{1, QStringLiteral("Взнос"), 100.5}, {1, QStringLiteral("Взнос"), 200.0}, {2, QStringLiteral("Свет"), 30.25}};
        data.tables[QStringLiteral("fdsPay")] = pay;
        // The Russian locale uses a decimal comma, so 100.5 with the format #,##0.00 prints as
        // 100,50.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    ~EngineTest() override { QLocale::setDefault(QLocale::c()); }

    // The report has a title, a page header, a group on KIND whose header shows the name, and data
    // lines with a line counter and a formatted amount. It also has a group footer sum, a summary
    // with the count and total, and a page footer with page numbers. The query takes :id from the
    // variable id, which defaults to 0.
    ReportTemplate listReport() {
        ReportTemplate t;
        t.queries.append({QStringLiteral("fdsPay"), QStringLiteral("select kind, name, amount from pay where member_id = :id")});
        t.variables.append({QStringLiteral("id"), QStringLiteral("0")});
        t.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 10,
                            {textObject(QStringLiteral("Title"), QRectF(0, 0, 100, 8), QStringLiteral("Платежи персоны [id]"))}));
        t.bands.append(band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 6,
                            {textObject(QStringLiteral("Head"), QRectF(0, 0, 50, 6), QStringLiteral("Сумма"))}));
        Band group = band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 6,
                          {textObject(QStringLiteral("Kind"), QRectF(0, 0, 80, 6), QStringLiteral("[fdsPay.\"NAME\"]"))});
        group.condition = QStringLiteral("[fdsPay.\"KIND\"]");
        t.bands.append(group);
        ReportObject amount = textObject(QStringLiteral("Amount"), QRectF(20, 0, 30, 5), QStringLiteral("[AMOUNT]"));
        amount.format = QStringLiteral("#,##0.00");
        Band data = band(BandKind::MasterData, QStringLiteral("MasterData1"), 5,
                         {textObject(QStringLiteral("Line"), QRectF(0, 0, 20, 5), QStringLiteral("[Line].")), amount});
        data.dataset = QStringLiteral("fdsPay");
        t.bands.append(data);
        ReportObject sum = textObject(QStringLiteral("GroupSum"), QRectF(20, 0, 30, 5), QStringLiteral("[SUM([fdsPay.\"AMOUNT\"])]"));
        sum.format = QStringLiteral("0.00");
        t.bands.append(band(BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 5, {sum}));
        t.bands.append(band(BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 5,
                            {textObject(QStringLiteral("Total"), QRectF(0, 0, 100, 5),
                                        QStringLiteral("Всего [COUNT()] на [FormatFloat('0.00', SUM([fdsPay.\"AMOUNT\"]))]"))}));
        t.bands.append(band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 5,
                            {textObject(QStringLiteral("Pages"), QRectF(0, 0, 100, 5), QStringLiteral("Страница [Page] из [TotalPages]"))}));
        return t;
    }

    // The fixed rows record each query's parameters, which the first test reads back.
    PreparedReport prepare(const ReportTemplate& t, const QList<RunVariable>& variables = {}) {
        return prepareReport(t, variables, &data, functions->registry);
    }

    FixedRows data;
    std::unique_ptr<script::ReportFunctions> functions;
};

TEST_F(EngineTest, PlacesBandsAndTextsWhereTheyBelong) {
    const PreparedReport r = prepare(listReport(), {{QStringLiteral("id"), QStringLiteral("42")}});
    ASSERT_EQ(r.pages.size(), 1);
    const PreparedPage& page = r.pages[0];
    // There are two groups: kind 1 with two payments summing to 300,50, and kind 2 with 30,25.
    // Line restarts at 1 in each group, and the summary counts 3 rows totalling 330,75.
    EXPECT_EQ(texts(page), QStringList({"Платежи персоны 42", "Сумма", "Взнос", "1.", "100,50", "2.", "200,00", "300,50",
                                        "Свет", "1.", "30,25", "30,25", "Всего 3 на 330,75", "Страница 1 из 1"}));
    // Title at the top margin, the page header under it, rows one under the other.
    EXPECT_EQ(findText(page, QStringLiteral("Платежи персоны 42"))->rect, QRectF(10, 10, 100, 8));
    // The margin is 10 mm, so the 10 mm title puts the page header at 20. The 6 mm header and the
    // 6 mm group header then bring the first data band to 32, and the amount's x of 20 becomes 30.
    EXPECT_EQ(findText(page, QStringLiteral("Сумма"))->rect, QRectF(10, 20, 50, 6));
    EXPECT_EQ(findText(page, QStringLiteral("100,50"))->rect, QRectF(30, 32, 30, 5));
    EXPECT_EQ(findText(page, QStringLiteral("200,00"))->rect.top(), 37);
    // The page footer sits at the bottom: 297 mm less the 10 mm margin less its own 5 mm height
    // gives 282.
    EXPECT_EQ(findText(page, QStringLiteral("Страница 1 из 1"))->rect.top(), 297 - 10 - 5);
    EXPECT_EQ(data.parameters[QStringLiteral("fdsPay")][QStringLiteral("id")].toInt(), 42);
    // A text showing one number keeps it for the exports.
    EXPECT_EQ(findText(page, QStringLiteral("100,50"))->value.toDouble(), 100.5);
    // The outline has one entry for each group, in order.
    ASSERT_EQ(r.outline.size(), 2);
    EXPECT_EQ(r.outline[1].text, QStringLiteral("Свет"));
}

TEST_F(EngineTest, BreaksPagesUnderTheHeaderAndNumbersThem) {
    QueryRows many;
    many.columns = {QStringLiteral("KIND"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")};
    // 120 rows of one kind with amounts 0 to 119, which sum to 7140 and need three pages.
    for (int i = 0; i < 120; ++i) many.rows.append({1, QStringLiteral("Взнос"), double(i)});
    data.tables[QStringLiteral("fdsPay")] = many;
    const PreparedReport r = prepare(listReport());
    ASSERT_EQ(r.pages.size(), 3);
    for (int p = 0; p < r.pages.size(); ++p) {
        const PreparedPage& page = r.pages[p];
        EXPECT_NE(findText(page, QStringLiteral("Сумма")), nullptr) << p;   // the page header on every page
        EXPECT_NE(findText(page, QStringLiteral("Страница %1 из 3").arg(p + 1)), nullptr) << p;
        // Every item except the page number must end above where the page footer starts, and the
        // 1e-6 absorbs floating-point rounding.
        for (const PageItem& i : page.items)
            if (i.text != QStringLiteral("Страница %1 из 3").arg(p + 1)) EXPECT_LE(i.rect.bottom(), 297 - 10 - 5 + 1e-6) << p;
    }
    EXPECT_EQ(findText(r.pages[0], QStringLiteral("Платежи персоны 0"))->rect.top(), 10);
    EXPECT_EQ(findText(r.pages[1], QStringLiteral("Платежи персоны 0")), nullptr);   // the title only once
    EXPECT_NE(findText(r.pages[2], QStringLiteral("Всего 120 на 7140,00")), nullptr);
}

TEST_F(EngineTest, StretchingTextGrowsItsBandAndItsNeighbours) {
    ReportTemplate t;
    ReportObject longText = textObject(QStringLiteral("Long"), QRectF(0, 0, 30, 5),
                                       QStringLiteral("очень длинный текст, который не помещается в одну строку узкого поля"));
    longText.stretch = true;
    ReportObject neighbour = textObject(QStringLiteral("Next"), QRectF(30, 0, 20, 5), QStringLiteral("соседний"));
    neighbour.frame.sides = FrameAll;
    t.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 5, {longText, neighbour}));
    t.bands.append(band(BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 5,
                        {textObject(QStringLiteral("After"), QRectF(0, 0, 30, 5), QStringLiteral("после"))}));
    const PreparedPage page = prepare(t).pages.value(0);
    // The framed neighbour grows with the band to the stretched height, so the summary starts
    // right under the title band, at 10 + that height.
    const double grown = findText(page, QStringLiteral("соседний"))->rect.height();
    EXPECT_GT(grown, 10);
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("после"))->rect.top(), 10 + grown);
}

TEST_F(EngineTest, FaultsNameTheObjectAndKeepThePagesMadeBefore) {
    ReportTemplate t = listReport();
    // bands[5] is the summary band, and its first object is Total.
    t.bands[5].objects[0].text = QStringLiteral("Всего [1 div 0]");
    // The error names the object, its expression and the cause, and partial keeps the page made
    // before the summary failed.
    try {
        prepare(t);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text.contains(QStringLiteral("Total"))) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains(QStringLiteral("[1 div 0]"))) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains(QStringLiteral("Деление на ноль"))) << e.text.toStdString();
        ASSERT_EQ(e.partial.pages.size(), 1);
        EXPECT_NE(findText(e.partial.pages[0], QStringLiteral("Свет")), nullptr);
    }
    t = listReport();
    // bands[3] is the master data band, and naming a dataset that does not exist fails.
    t.bands[3].dataset = QStringLiteral("nothing");
    EXPECT_THROW(prepare(t), ReportError);
    t = listReport();
    t.variables = {{QStringLiteral("id"), QStringLiteral("[id] + 1")}};
    EXPECT_THROW(prepare(t), ReportError);   // a variable that names itself
}

// An overflow, a text nested too deeply and variables that read each other
// in a chain too long for the stack: the report fails with the object and its
// text named (or the variable), and nothing brings the program down.
TEST_F(EngineTest, HostileTextsAreScriptErrorsOfTheirObject) {
    struct Hostile {
        QString text;
        const char* what;
    };
    // The first two cases go past the signed 64-bit limits: the maximum plus one, and the minimum
    // divided by minus one. The third nests 5000 parentheses.
    const Hostile cases[] = {
        {QStringLiteral("[9223372036854775807+1]"), "Целочисленное переполнение: 9223372036854775807 + 1"},
        {QStringLiteral("[(-9223372036854775807 - 1) div -1]"), "Целочисленное переполнение"},
        {u'[' + QStringLiteral("(").repeated(5000) + u'1' + QStringLiteral(")").repeated(5000) + u']',
         "Слишком глубокая вложенность"},
    };
    for (const Hostile& c : cases) {
        ReportTemplate t = listReport();
        t.bands[5].objects[0].text = c.text;
        try {
            prepare(t);
            ADD_FAILURE() << c.text.left(40).toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text.contains(QStringLiteral("Объект «Total»"))) << e.text.left(300).toStdString();
            // The message must contain at least the start of the text, its first 30 characters.
            EXPECT_TRUE(e.text.contains(c.text.left(30))) << e.text.left(300).toStdString();
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(c.what))) << e.text.left(300).toStdString();
        }
    }
    ReportTemplate t = listReport();
    // Each vi reads vi+1 plus one, down to v19999, which is 0. So evaluating v0 from the title
    // goes 20000 deep and must fail as a chain that is too long.
    const int chain = 20000;
    for (int i = 0; i < chain; ++i)
        t.variables.append({QStringLiteral("v%1").arg(i), i + 1 < chain ? QStringLiteral("[v%1] + 1").arg(i + 1) : QStringLiteral("0")});
    t.bands[0].objects[0].text = QStringLiteral("[v0]");
    try {
        prepare(t);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text.contains(QStringLiteral("слишком длинной цепочкой"))) << e.text.left(300).toStdString();
    }
}

} // namespace
} // namespace tav::report
