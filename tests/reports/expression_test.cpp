// The report language: constants, names, operators, calls, and where a fault is.
#include "expression.h"
#include "functionRegistry.h"
#include "scriptContext.h"

#include <QDate>

#include <gtest/gtest.h>

#include <limits>

#include "qtPrinting.h"

namespace tav::script {
namespace {

// Fixture whose context holds one value scope of named values: two texts, a double, three integers
// and a date with year 100000, which lies beyond the range 01.01.0001–31.12.9999 that the hostile
// cases check.
class ExpressionTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `functions` and its registry exist before
    // `context` takes the registry. The values are set before the scope is pushed, and `context`
    // keeps only the scope's address.
    ExpressionTest() : functions(createReportFunctions()), context(functions->registry) {
        values.set(QStringLiteral("Сумма прописью"), QStringLiteral("Сто рублей 00 копеек"));
        values.set(QStringLiteral("Клиент"), QStringLiteral("О'Нил Джон"));
        values.set(QStringLiteral("Сумма"), 1500.5);
        values.set(QStringLiteral("Номер"), qlonglong(7));
        values.set(QStringLiteral("Начислено"), qlonglong(1000));
        values.set(QStringLiteral("Оплачено"), qlonglong(300));
        values.set(QStringLiteral("Скидка"), qlonglong(50));
        values.set(QStringLiteral("Далекая дата"), QDate(100000, 1, 1));
        context.push(&values);
    }
    // Each call parses a fresh Expression and evaluates it. A fault in parsing or in evaluation
    // leaves as ExpressionError, which the fault tests catch.
    QVariant eval(const QString& text) { return Expression(text).evaluate(context); }

    std::unique_ptr<ReportFunctions> functions;
    Context context;
    ValueScope values;
};

// One expression, written as UTF-8, and the value it must give, built from an int, double, bool,
// qlonglong or QString.
struct Case {
    const char* expression;
    QVariant expected;
};

TEST_F(ExpressionTest, EvaluatesConstantsNamesAndOperatorsAsPascalDoes) {
    // Worked cases: `'1' + 2` turns the text into a number, so 1 + 2 = 3. `7 div 2 + 7 mod 2` is 3
    // + 1 = 4. `#128512` lies beyond 16 bits, so Length counts its two halves. The smallest qint64
    // is reached as max − 1 without overflow, and `min mod -1` gives 0 instead of failing. Trunc
    // returns the integer nearest the double as stored.
    const Case cases[] = {
        {"'О''Нил'", QStringLiteral("О'Нил")},
        {"''''", QStringLiteral("'")},
        {"'a' + 'b'", QStringLiteral("ab")},
        {"'Итого: ' + IntToStr(2 + 3 * 4)", QStringLiteral("Итого: 14")},
        {"'1' + 2", 3},                       // a text that reads as a number adds as one
        {"7 div 2 + 7 mod 2", 4},
        {"7 / 2", 3.5},
        {"-(2 - 5)", 3},
        {"not (1 > 2) and (3 >= 3)", true},
        {"'б' > 'а'", true},
        {"[Сумма прописью]", QStringLiteral("Сто рублей 00 копеек")},
        {"Сумма прописью", QStringLiteral("Сто рублей 00 копеек")},   // words of one name
        {"[клиент]", QStringLiteral("О'Нил Джон")},                   // names in any letter case
        {"[Сумма] * 2", 3001},
        {"uppercase('abc') + LOWERCASE('DEF')", QStringLiteral("ABCdef")},
        {"Copy('Вельтов', 2, 3)", QStringLiteral("ель")},
        {"IIF([Номер] > 5, 'много', 'мало')", QStringLiteral("много")},
        {"'a' + #13 + 'b'", QStringLiteral("a\rb")},
        {"#65536 + #1114111", QStringLiteral("\U00010000\U0010FFFF")},   // beyond 16 bits: a pair of halves
        {"Length(#128512)", 2},
        {"-9223372036854775807 - 1", qlonglong(std::numeric_limits<qint64>::min())},
        {"-9223372036854775808 mod -1", 0},
        {"Trunc(-9.2233720368547748e18)", qlonglong(-9223372036854774784)},
    };
    // The expression is streamed after a failed check, so the report names the case that broke.
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

// A parser that grouped to the right would read 10 - 3 - 2 as 10 - (3 - 2).
TEST_F(ExpressionTest, OperatorsOfOneLevelReadLeftToRight) {
    // Traced left to right: `'1' + '2' + 3` joins to '12', then adds 3 to give 15. `2 * 3 div 4`
    // is 6 div 4 = 1, where grouping to the right would give 2 * 0 = 0. The ten-term chain is 1 −
    // 54 = −53.
    const Case cases[] = {
        {"10 - 3 - 2", 5},
        {"2 - 3 + 4", 3},
        {"[Начислено] - [Оплачено] - [Скидка]", 650},
        {"100 div 10 div 2", 5},
        {"8 div 2 * 2", 8},
        {"17 mod 5 mod 3", 2},
        {"100 / 10 / 2", 5.0},
        {"2 * 3 div 4", 1},
        {"'1' + '2' + 3", 15},               // the texts join first, then add as a number
        {"'а' + 'б' + 'в'", QStringLiteral("абв")},
        {"1 - 2 - 3 - 4 - 5 - 6 - 7 - 8 - 9 - 10", -53},
        {"2 - -3 - 1", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

// Long flat chains are one node: neither parsed, evaluated nor freed by recursion.
TEST_F(ExpressionTest, ALongSumIsEvaluatedWithoutRecursion) {
    // The text is one followed by 20000 "+1", so 20001 ones and about 40001 characters. That is
    // below the length at which the hostile cases report a text as too long.
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 20000; ++i) sum += QStringLiteral("+1");
    EXPECT_EQ(eval(sum), 20001);
    // A 5000-letter literal joined with one more letter must give 5001 letters.
    EXPECT_EQ(eval(QStringLiteral("'") + QString(5000, u'я') + QStringLiteral("' + 'я'")), QString(5001, u'я'));
}

// Texts a stored template or a command line might hold to bring the program
// down: each one is a clear error of the expression, and the program goes on.
TEST_F(ExpressionTest, HostileExpressionsAreErrorsNotCrashes) {
    // The expression is a QString because several cases are built at run time by repetition.
    struct Hostile {
        QString expression;
        const char* what;
    };
    // 5000 nested parentheses. Nesting of 90 still evaluates, while 200 nested `not` or Abs calls
    // already fail.
    const QString repeated = QStringLiteral("(").repeated(5000) + u'1' + QStringLiteral(")").repeated(5000);
    // 3037000500² = 9223372037000250000, just past the qint64 maximum. `9223372036854775807.0`
    // becomes 2^63 as a double, so Trunc cannot fit it. The 20-digit character code is reported as
    // a bad code, not as overflow. 120000 minus signs are reported as too long, not too deep, so
    // the length check comes first.
    const Hostile cases[] = {
        {QStringLiteral("9223372036854775807 + 1"), "Целочисленное переполнение: 9223372036854775807 + 1"},
        {QStringLiteral("-9223372036854775807 - 2"), "Целочисленное переполнение"},
        {QStringLiteral("3037000500 * 3037000500"), "Целочисленное переполнение"},
        {QStringLiteral("Abs(-9223372036854775807 - 1)"), "Целочисленное переполнение: Abs"},
        {QStringLiteral("-(-9223372036854775807 - 1)"), "Целочисленное переполнение"},
        {QStringLiteral("Trunc(1e300)"), "Целочисленное переполнение: Trunc(1e+300)"},
        {QStringLiteral("Trunc(9223372036854775807.0)"), "Целочисленное переполнение"},
        {QStringLiteral("-9223372036854775808 div -1"), "Целочисленное переполнение"},
        {QStringLiteral("1e999"), "вне допустимых пределов"},
        {QStringLiteral("#1114112"), "Недопустимый код символа #1114112"},
        {QStringLiteral("#55296"), "Недопустимый код символа"},
        {QStringLiteral("#99999999999999999999"), "Недопустимый код символа"},
        {QStringLiteral("Srok([Далекая дата])"), "01.01.0001–31.12.9999"},
        {QStringLiteral("Srok(Date + 3000000)"), "01.01.0001–31.12.9999"},
        {QStringLiteral("Srok(Date + 100000000000)"), "01.01.0001–31.12.9999"},
        {QStringLiteral("Date + 1e300"), "01.01.0001–31.12.9999"},
        {QStringLiteral("Date - 800000"), "01.01.0001–31.12.9999"},
        {repeated, "Слишком глубокая вложенность"},
        {QStringLiteral("-").repeated(5000) + u'1', "Слишком глубокая вложенность"},
        {QStringLiteral("not ").repeated(200) + u'1', "Слишком глубокая вложенность"},
        {QStringLiteral("Abs(").repeated(200) + u'1' + QStringLiteral(")").repeated(200), "Слишком глубокая вложенность"},
        {QStringLiteral("-").repeated(120000) + u'1', "слишком длинное"},
        {u'\'' + QString(100000, u'я') + u'\'', "слишком длинное"},
    };
    // Only ExpressionError is caught. Any other exception, or none at all, fails the case.
    for (const Hostile& c : cases) {
        try {
            eval(c.expression);
            ADD_FAILURE() << c.expression.left(60).toStdString() << " did not fail";
        } catch (const ExpressionError& e) {
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(c.what))) << e.text.toStdString();
            EXPECT_LT(e.text.size(), 400) << "the message shows only a part of a long expression";
        }
    }
    // 90 levels of parentheses lie within the depth limit and give plain 1.
    EXPECT_EQ(eval(QStringLiteral("(").repeated(90) + u'1' + QStringLiteral(")").repeated(90)), 1);
}

// Positions are 0-based indexes into the text. In `1 + ` the position 4 is the end of the text. In
// `1 div 0` it is the operator. In the overflow case 3 − 9223372036854775807 still fits, and only
// the second minus, at index 28, overflows.
TEST_F(ExpressionTest, FaultsNameTheirPosition) {
    struct Fault {
        const char* expression;
        int position;
        const char* what;
    } const faults[] = {
        {"'abc", 0, "не закрыта"},
        {"1 + ", 4, "не закончено"},
        {"(1 + 2", 6, "Ожидается «)»"},
        {"1 $ 2", 2, "Недопустимый символ"},
        {"[Нет такой]", 0, "Неизвестное имя"},
        {"2 + NoSuchFunction(1)", 4, "Неизвестная функция"},
        {"'abc' + 1", 6, "нельзя преобразовать"},
        {"1 div 0", 2, "Деление на ноль"},
        {"1 + 2 - 9223372036854775807 - 9", 28, "переполнение"},   // the operator that overflows
        {"Copy('a')", 0, "ожидает 3"},
    };
    for (const Fault& f : faults) {
        try {
            eval(QString::fromUtf8(f.expression));
            ADD_FAILURE() << f.expression << " did not fail";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.position, f.position) << f.expression << ": " << e.text.toStdString();
            // The match ignores letter case, so a message may begin "Ожидается" or continue with
            // it.
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(f.what), Qt::CaseInsensitive)) << e.text.toStdString();
        }
    }
}

TEST(TemplateText, SplitsLiteralsAndExpressionsWithNestedBrackets) {
    // The inner `[Сумма]` does not close the outer bracket. The apostrophe in the trailing literal
    // stands outside any bracket, so it does not open a string.
    const std::vector<TextPart> parts = parseTemplateText(QStringLiteral("Итого: [MoneyToStr([Сумма])] (О'Нил)"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].literal, QStringLiteral("Итого: "));
    EXPECT_EQ(parts[1].expression->source(), QStringLiteral("MoneyToStr([Сумма])"));
    EXPECT_EQ(parts[2].literal, QStringLiteral(" (О'Нил)"));
    EXPECT_THROW(parseTemplateText(QStringLiteral("Сумма: [Сумма")), ExpressionError);
}

} // namespace
} // namespace tav::script
