// The cooperative's own script functions, called from the text objects of a
// real report run, and the module's registration.
#include "report.h"
#include "reportsFixture.h"
#include "veltovFunctions.h"

#include "functionRegistry.h"

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;

// Prepares a one-band report whose only text object holds `text`.
QString printed(const QString& text) {
    // A report with no database, so only script functions and constants can fill the text.
    Report report;
    ReportTemplate t;
    t.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 20,
                        {textObject(QStringLiteral("Memo1"), QRectF(0, 0, 180, 10), text)}));
    report.setDesign(t);
    const PreparedReport prepared = report.prepare();
    // `value()` gives an empty string when there is no page or item, instead of failing the index.
    return prepared.pages.value(0).items.value(0).text;
}

TEST(VeltovFunctions, PrintInReports) {
    // With today fixed at 14.12.2026, 14.06.2025 is a full 1 year 6 months back, and 15.06.2025
    // falls one day short, so 1 year 5 months.
    script::TFunctions::setToday(QDate(2026, 12, 14));
    struct Case {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"[MoneyToStr(1500.5)]", "Одна тысяча пятьсот рублей 50 копеек"},
        {"[IntegerInWords(2, True)]", "две"},
        {"[IntegerInWords(2, False)]", "два"},
        {"[OddDigits(7)]", "0007"},
        {"[Srok('14.06.2025')]", "1 год 6 мес"},
        {"[Srok('15.06.2025')]", "1 год 5 мес"},
        {"[moneytostr(1)] = [MoneyToStr(1)]", "Один рубль 00 копеек = Один рубль 00 копеек"},
        {"[FIOPadeg('Иванов Петр Сергеевич', 3)]", "Иванову Петру Сергеевичу"},
        {"[PostPadeg('главный бухгалтер', 2)]", "главного бухгалтера"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    // EXPECT failures do not leave the test early, so the date is always reset for later tests.
    script::TFunctions::setToday({});
}

// Each fault must become a ReportError whose text names both the object, Memo1, and the routine's
// own message.
TEST(VeltovFunctions, ErrorsOfTheRoutinesNameTheObject) {
    const std::pair<const char*, const char*> faults[] = {
        {"[MoneyToStr(-1)]", "нельзя записать прописью"},
        {"[FIOPadeg('Иванов', 9)]", "Недопустимое значение падежа"},
        {"[MoneyToStr('много')]", "нельзя преобразовать"},
    };
    for (const auto& [text, what] : faults) {
        try {
            printed(QString::fromUtf8(text));
            ADD_FAILURE() << text;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text.contains(QStringLiteral("Memo1"))) << e.text.toStdString();
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(what))) << e.text.toStdString();
        }
    }
}

TEST(VeltovFunctions, AreRegisteredInOrderWithTheirDeclarations) {
    auto functions = script::createReportFunctions();
    QStringList names;
    for (const script::FunctionInfo& f : functions->registry.all())
        if (f.category == QStringLiteral("Функции Вельтова")) names << f.name;
    EXPECT_EQ(names, QStringList({"MoneyToStr", "IntegerInWords", "OddDigits", "FIOPadeg", "PostPadeg", "Srok", "OfficePadeg"}));
    // A lower-case name still finds the function, so registry lookup ignores case.
    const script::FunctionInfo* f = functions->registry.find(QStringLiteral("integerinwords"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->declaration, QStringLiteral("function IntegerInWords(N: integer; Female: boolean): string;"));
    EXPECT_EQ(f->description, QStringLiteral("Форматирует целое число прописью с учетом рода"));
    EXPECT_EQ(f->maxArgs, 2);
}

// Unlike report text, CallMethod matches only the upper-case name; mixed case and unknown names
// give an invalid QVariant. OddDigits pads to four digits: 123 becomes "0123".
TEST(VeltovFunctions, CallMethodDispatchesUpperCaseNamesAndGivesNothingForOthers) {
    EXPECT_EQ(script::TFunctions::CallMethod(QStringLiteral("ODDDIGITS"), {qlonglong(123)}).toString(), QStringLiteral("0123"));
    EXPECT_FALSE(script::TFunctions::CallMethod(QStringLiteral("OddDigits"), {qlonglong(123)}).isValid());
    EXPECT_FALSE(script::TFunctions::CallMethod(QStringLiteral("NOSUCH"), {}).isValid());
}

} // namespace
} // namespace tav::report
