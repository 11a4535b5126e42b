#pragma once
// The report language's expressions, Pascal-like: text constants in
// apostrophes (an inner apostrophe doubled: 'О''Нил'), numbers with a point,
// True and False, names of variables and fields in square brackets that may
// hold spaces ([Сумма прописью], [fdsPay."AMOUNT"]), function calls in any
// letter case, and the operators of Pascal by its precedence:
//   not, unary -   ·   * / div mod and   ·   + - or xor   ·   = <> < > <= >=
// Operators of one level read left to right: 10 - 3 - 2 is 5.
// An expression is parsed once into a tree of nodes, each with its position in
// the source, and evaluated many times against a context of scopes. A text
// longer than maxExpressionLength or nested deeper than maxExpressionDepth
// (brackets, calls and unary operators) is refused, so neither parsing nor
// evaluating one can run out of stack.
#include "error.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace tav::script {

// A fault in an expression: where it is (0-based position in the source) and what.
class ExpressionError final : public Error {
public:
    ExpressionError(const QString& source, int position, const QString& what);
    QString source;
    int position;
    QString what;
};

inline constexpr int maxExpressionLength = 100'000;
inline constexpr int maxExpressionDepth = 100;

struct Node {
    enum class Kind { Literal, Name, Field, Call, Unary, Binary };
    // An operator of a Binary node: the one between args[i] and args[i + 1].
    struct Operator {
        QString name;   // lower case
        int position = 0;
    };
    Kind kind = Kind::Literal;
    int position = 0;
    QVariant value;     // Literal
    QString name;       // Name; Field: the dataset; Call: the function; Unary: the operator (lower case)
    QString field;      // Field: the column
    bool bracketed = false;   // Name written in square brackets
    // Call: arguments; Unary: 1; Binary: 2 or more operands of one level of
    // operators (a chain such as a + b - c is one node, applied left to right)
    std::vector<std::unique_ptr<Node>> args;
    std::vector<Operator> operators;   // Binary: args.size() - 1 of them
    int aggregate = -1;       // Call of an aggregate function: its number in the compiled report
};

class Context;

class Expression final {
public:
    // Parses the text; throws ExpressionError.
    explicit Expression(QString source);
    Expression(Expression&&) noexcept = default;
    Expression& operator=(Expression&&) noexcept = default;

    const QString& source() const { return text; }
    Node& root() { return *top; }
    const Node& root() const { return *top; }

    // Throws ExpressionError (with the position of the failing node) for any
    // fault, conversion and function errors included.
    QVariant evaluate(Context& context) const;

private:
    QString text;
    std::unique_ptr<Node> top;
};

// Evaluates one node of a parsed expression on its own (the argument of a total).
QVariant evaluateNode(const Node& node, Context& context);

// A text with expressions in square brackets, as text objects hold it:
// "Итого: [MoneyToStr([Сумма])]". Brackets nest; apostrophes inside an
// expression quote as usual. A bracket that is never closed is a fault.
struct TextPart {
    QString literal;                        // when expression is empty
    std::shared_ptr<Expression> expression;
};
std::vector<TextPart> parseTemplateText(const QString& text);

} // namespace tav::script
