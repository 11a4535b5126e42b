// The report language: constants, names, operators, calls, and where a fault is.
#include "expression.h"
#include "functionRegistry.h"
#include "scriptContext.h"

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::script {
namespace {

class ExpressionTest : public ::testing::Test {
protected:
    ExpressionTest() : functions(createReportFunctions()), context(functions->registry) {
        values.set(QStringLiteral("Сумма прописью"), QStringLiteral("Сто рублей 00 копеек"));
        values.set(QStringLiteral("Клиент"), QStringLiteral("О'Нил Джон"));
        values.set(QStringLiteral("Сумма"), 1500.5);
        values.set(QStringLiteral("Номер"), qlonglong(7));
        context.push(&values);
    }
    QVariant eval(const QString& text) { return Expression(text).evaluate(context); }

    std::unique_ptr<ReportFunctions> functions;
    Context context;
    ValueScope values;
};

struct Case {
    const char* expression;
    QVariant expected;
};

TEST_F(ExpressionTest, EvaluatesConstantsNamesAndOperatorsAsPascalDoes) {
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), c.expected) << c.expression;
}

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
        {"Copy('a')", 0, "ожидает 3"},
    };
    for (const Fault& f : faults) {
        try {
            eval(QString::fromUtf8(f.expression));
            ADD_FAILURE() << f.expression << " did not fail";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.position, f.position) << f.expression << ": " << e.text.toStdString();
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(f.what), Qt::CaseInsensitive)) << e.text.toStdString();
        }
    }
}

TEST(TemplateText, SplitsLiteralsAndExpressionsWithNestedBrackets) {
    const std::vector<TextPart> parts = parseTemplateText(QStringLiteral("Итого: [MoneyToStr([Сумма])] (О'Нил)"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].literal, QStringLiteral("Итого: "));
    EXPECT_EQ(parts[1].expression->source(), QStringLiteral("MoneyToStr([Сумма])"));
    EXPECT_EQ(parts[2].literal, QStringLiteral(" (О'Нил)"));
    EXPECT_THROW(parseTemplateText(QStringLiteral("Сумма: [Сумма")), ExpressionError);
}

} // namespace
} // namespace tav::script
