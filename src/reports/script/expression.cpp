/*
 * Turns the text of a report expression into a tree of Node objects and evaluates it against a
 * Context. A Lexer hands out tokens on demand, and a recursive-descent Parser reads one token
 * ahead and builds the tree. Comparison has the lowest precedence, then + - or xor, then * / div
 * mod and, then unary operators, literals, names, fields, calls and brackets. An Evaluator walks
 * the tree, resolving fields, names and functions through the context and counting depth in it.
 * Failures reach the caller as ExpressionError with the source and a 0-based position, except
 * SilentAbort, which passes unchanged. parseTemplateText splits a text containing [expressions]
 * into literal and expression parts.
 */
#include "expression.h"

#include "functionRegistry.h"
#include "scriptContext.h"
#include "scriptOperators.h"
#include "scriptValue.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tav::script {

namespace {

// A long source shown in a message: the part around the position.
QString excerpt(const QString& source, int position) {
    // Sources up to 120 characters are shown whole. Longer ones give a 100-character window around
    // the position, with an ellipsis on each cut side: position 500 in a 1000-character source
    // shows characters 450 to 549.
    constexpr int shown = 100;
    if (source.size() <= shown + 20) return source;
    const qsizetype from = std::clamp<qsizetype>(position - shown / 2, 0, source.size() - shown);
    return (from > 0 ? QStringLiteral("…") : QString()) + source.mid(from, shown) +
           (from + shown < source.size() ? QStringLiteral("…") : QString());
}

} // namespace

// The message shows the position 1-based, while position keeps the 0-based value.
ExpressionError::ExpressionError(const QString& source_, int position_, const QString& what_)
    : Error(QStringLiteral("%1 (позиция %2 в выражении «%3»)").arg(what_).arg(position_ + 1).arg(excerpt(source_, position_))),
      source(source_), position(position_), what(what_) {}

namespace {

// Word operators are Symbol tokens with lower-case text, so the parser compares them the same way
// as punctuation.
struct Token {
    enum class Kind { End, Number, Text, Name, Bracket, Quoted, Symbol };
    Kind kind = Kind::End;
    int position = 0;
    QString text;      // Name, Bracket (inside), Quoted, Symbol (lower case for words)
    QVariant value;    // Number, Text
};

// These words are operators in any letter case; every other word is a Name.
const QStringList keywords{QStringLiteral("div"), QStringLiteral("mod"), QStringLiteral("and"),
                           QStringLiteral("or"),  QStringLiteral("xor"), QStringLiteral("not")};

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Reads from a string it references, which must outlive it; i is the read position and only moves
// forward.
class Lexer {
public:
    explicit Lexer(const QString& s) : src(s) {}

    Token next() {
        while (i < src.size() && src[i].isSpace()) ++i;
        Token t;
        t.position = int(i);
        // At the end of input an End token is returned, so the parser can keep calling next.
        if (i >= src.size()) return t;
        const QChar c = src[i];
        if (c.isDigit()) return number(t);
        if (c == u'\'' || c == u'#') return text(t);
        if (c == u'[') return bracket(t);
        if (c == u'"') return quoted(t);
        if (isNameStart(c)) {
            const qsizetype start = i;
            while (i < src.size() && isNamePart(src[i])) ++i;
            t.text = src.mid(start, i - start);
            const QString lower = t.text.toLower();
            t.kind = keywords.contains(lower) ? Token::Kind::Symbol : Token::Kind::Name;
            if (t.kind == Token::Kind::Symbol) t.text = lower;
            return t;
        }
        // Two-character operators are tried first, so <= is not read as < followed by =.
        for (const char* two : {"<>", "<=", ">="}) {
            if (QStringView(src).mid(i, 2) == QLatin1String(two)) {
                t.kind = Token::Kind::Symbol;
                t.text = QString::fromLatin1(two);
                i += 2;
                return t;
            }
        }
        // Only these single characters are operators; anything else throws at its own position.
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            t.kind = Token::Kind::Symbol;
            t.text = c;
            ++i;
            return t;
        }
        throw ExpressionError(src, t.position, QStringLiteral("Недопустимый символ «%1»").arg(c));
    }

private:
    // Reads digits, an optional fraction and an optional exponent. A dot must be followed by a
    // digit to count, so in 12.x the dot is left for the parser, and 2e with no digits after it
    // gives 2 followed by the name e. Integers that fit in qlonglong stay integral; 1.5e3 gives
    // the double 1500, and a 20-digit integer falls back to a double. Only a non-finite value is
    // rejected.
    Token number(Token& t) {
        const qsizetype start = i;
        while (i < src.size() && src[i].isDigit()) ++i;
        bool real = false;
        if (i + 1 < src.size() && src[i] == u'.' && src[i + 1].isDigit()) {
            real = true;
            ++i;
            while (i < src.size() && src[i].isDigit()) ++i;
        }
        if (i < src.size() && (src[i] == u'e' || src[i] == u'E')) {
            qsizetype j = i + 1;
            if (j < src.size() && (src[j] == u'+' || src[j] == u'-')) ++j;
            if (j < src.size() && src[j].isDigit()) {
                real = true;
                i = j;
                while (i < src.size() && src[i].isDigit()) ++i;
            }
        }
        const QString digits = src.mid(start, i - start);
        t.kind = Token::Kind::Number;
        bool ok = false;
        if (!real) {
            const qlonglong n = digits.toLongLong(&ok);
            if (ok) t.value = n;
        }
        if (!ok) {
            const double d = digits.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw ExpressionError(src, t.position, QStringLiteral("Число «%1» вне допустимых пределов").arg(digits));
            t.value = d;
        }
        return t;
    }

    // 'text' with '' for an apostrophe, and #13-style character codes joined to it.
    Token text(Token& t) {
        QString out;
        // Pieces join while the next character is an apostrophe or #, with nothing between them,
        // so 'It''s'#33 is one text token.
        while (i < src.size() && (src[i] == u'\'' || src[i] == u'#')) {
            if (src[i] == u'#') {
                const qsizetype start = ++i;
                while (i < src.size() && src[i].isDigit()) ++i;
                // A # with no digits after it is an error reported at the # itself.
                if (start == i) throw ExpressionError(src, int(start - 1), QStringLiteral("После # ожидается код символа"));
                out += character(src.mid(start, i - start), int(start - 1));
                continue;
            }
            const qsizetype open = i++;
            for (;;) {
                if (i >= src.size())
                    throw ExpressionError(src, int(open), QStringLiteral("Текстовая константа не закрыта апострофом"));
                if (src[i] == u'\'') {
                    // Two apostrophes in a row stand for one inside the text; a single one ends
                    // the piece.
                    if (i + 1 < src.size() && src[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += src[i++];
            }
        }
        t.kind = Token::Kind::Text;
        t.value = out;
        return t;
    }

    // A character by its Unicode code: any but the halves of surrogate pairs.
    QString character(const QString& digits, int position) const {
        bool ok = false;
        const uint code = digits.toUInt(&ok);
        // Codes above the Unicode maximum and lone surrogate values are refused; a digit string
        // too long for uint fails toUInt and gets the same error.
        if (!ok || code > 0x10FFFF || QChar::isSurrogate(code))
            throw ExpressionError(src, position, QStringLiteral("Недопустимый код символа #%1").arg(digits));
        const char32_t ucs4 = code;
        return QString::fromUcs4(&ucs4, 1);
    }

    // [name with spaces] or [Dataset."Field"]: everything up to the matching bracket.
    Token bracket(Token& t) {
        const qsizetype open = i++;
        int depth = 1;
        bool quoted = false;
        const qsizetype start = i;
        for (; i < src.size(); ++i) {
            const QChar c = src[i];
            // Apostrophes switch off bracket counting, so [Data.'a]b'] is one token; nested
            // brackets raise the depth.
            if (c == u'\'') quoted = !quoted;
            if (quoted) continue;
            if (c == u'[') ++depth;
            if (c == u']' && --depth == 0) break;
        }
        if (i >= src.size()) throw ExpressionError(src, int(open), QStringLiteral("Не закрыта квадратная скобка"));
        t.kind = Token::Kind::Bracket;
        // The token's text is the inside, without the outer brackets or surrounding spaces.
        t.text = src.mid(start, i - start).trimmed();
        ++i;
        return t;
    }

    // A double-quoted name has no escape for the quote itself; the first quote that follows closes
    // it.
    Token quoted(Token& t) {
        const qsizetype open = i++;
        const qsizetype start = i;
        while (i < src.size() && src[i] != u'"') ++i;
        if (i >= src.size()) throw ExpressionError(src, int(open), QStringLiteral("Не закрыта двойная кавычка"));
        t.kind = Token::Kind::Quoted;
        t.text = src.mid(start, i - start);
        ++i;
        return t;
    }

    const QString& src;
    qsizetype i = 0;
};

std::unique_ptr<Node> makeNode(Node::Kind kind, int position) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->position = position;
    return n;
}

class Parser {
public:
    // The parser always holds one token of look-ahead in tok, and the first one is read here.
    explicit Parser(const QString& s) : src(s), lexer(s) { advance(); }

    std::unique_ptr<Node> parse() {
        auto n = expression();
        // Anything left after a complete expression is an error, reported at the first extra
        // token.
        if (tok.kind != Token::Kind::End) fail(tok.position, QStringLiteral("Лишний текст после выражения"));
        return n;
    }

private:
    // fail never returns, which lets branches and switch cases end without a return statement.
    [[noreturn]] void fail(int position, const QString& what) { throw ExpressionError(src, position, what); }
    void advance() { tok = lexer.next(); }
    bool isSymbol(const char* s) const { return tok.kind == Token::Kind::Symbol && tok.text == QLatin1String(s); }
    void expect(const char* s) {
        if (!isSymbol(s)) fail(tok.position, QStringLiteral("Ожидается «%1»").arg(QLatin1String(s)));
        advance();
    }

    // One nesting level more for what `parse` reads; the tree stays shallow
    // enough to evaluate and destroy without running out of stack.
    template <typename Parse>
    std::unique_ptr<Node> nested(int position, Parse parse) {
        // The counter is decremented only on success; a failure ends the whole parse, so nothing
        // needs restoring.
        if (++depth > maxExpressionDepth)
            fail(position, QStringLiteral("Слишком глубокая вложенность (больше %1 уровней скобок, вызовов и знаков)")
                               .arg(maxExpressionDepth));
        auto n = parse();
        --depth;
        return n;
    }

    // Operands joined by operators of one level, read left to right into one node.
    template <typename Operand>
    std::unique_ptr<Node> chain(std::initializer_list<const char*> ops, Operand operand) {
        auto first = operand();
        std::unique_ptr<Node> n;
        while (std::any_of(ops.begin(), ops.end(), [this](const char* op) { return isSymbol(op); })) {
            if (!n) {
                n = makeNode(Node::Kind::Binary, tok.position);
                n->args.push_back(std::move(first));
            }
            n->operators.push_back({tok.text, tok.position});
            advance();
            n->args.push_back(operand());
        }
        return n ? std::move(n) : std::move(first);
    }

    // A comparison takes one simple expression on each side. In a = b = c the second = is left
    // unread, and parse or expect then reports it.
    std::unique_ptr<Node> expression() {
        auto left = simple();
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (isSymbol(op)) {
                auto n = makeNode(Node::Kind::Binary, tok.position);
                n->operators.push_back({tok.text, tok.position});
                advance();
                n->args.push_back(std::move(left));
                n->args.push_back(simple());
                return n;
            }
        }
        return left;
    }

    std::unique_ptr<Node> simple() {
        return chain({"+", "-", "or", "xor"}, [this] { return term(); });
    }

    std::unique_ptr<Node> term() {
        return chain({"*", "/", "div", "mod", "and"}, [this] { return factor(); });
    }

    std::unique_ptr<Node> factor() {
        const Token t = tok;
        switch (t.kind) {
        // The End and Quoted cases throw, so they never fall through into the next label.
        case Token::Kind::End: fail(t.position, QStringLiteral("Выражение не закончено"));
        case Token::Kind::Number:
        case Token::Kind::Text: {
            advance();
            auto n = makeNode(Node::Kind::Literal, t.position);
            n->value = t.value;
            return n;
        }
        case Token::Kind::Bracket: advance(); return reference(t);
        case Token::Kind::Quoted: fail(t.position, QStringLiteral("Имя в кавычках ожидается только после точки"));
        case Token::Kind::Name: return nameOrCall();
        case Token::Kind::Symbol: break;
        }
        if (isSymbol("(")) {
            advance();
            // Brackets and unary operands go through nested, so each pair of brackets and each
            // sign counts as one level toward the limit.
            auto n = nested(t.position, [this] { return expression(); });
            expect(")");
            return n;
        }
        // A sign or not applies to the following factor only: -a * b is (-a) * b, and not a and b
        // is (not a) and b.
        if (isSymbol("not") || isSymbol("-") || isSymbol("+")) {
            advance();
            auto n = makeNode(Node::Kind::Unary, t.position);
            n->name = t.text;
            n->args.push_back(nested(t.position, [this] { return factor(); }));
            return n;
        }
        fail(t.position, QStringLiteral("Неожиданный символ «%1»").arg(t.text));
    }

    // Name, Name(args), Dataset.Field, Dataset."Field", or several words
    // naming one variable (the inside of [Сумма прописью]).
    std::unique_ptr<Node> nameOrCall() {
        const Token first = tok;
        advance();
        QString name = first.text;
        // A name directly followed by ( is a function call.
        if (isSymbol("(")) return call(first);
        if (isSymbol(".")) {
            advance();
            // After a dot, a plain name or a double-quoted one names the field; the dataset is
            // always the single word before the dot.
            if (tok.kind != Token::Kind::Name && tok.kind != Token::Kind::Quoted)
                fail(tok.position, QStringLiteral("После точки ожидается имя поля"));
            auto n = makeNode(Node::Kind::Field, first.position);
            n->name = name;
            n->field = tok.text;
            advance();
            return n;
        }
        // Consecutive names merge with single spaces into one variable name, so Total sum is read
        // as one name and the original spacing is not kept.
        while (tok.kind == Token::Kind::Name) {
            name += u' ' + tok.text;
            advance();
        }
        const QString lower = name.toLower();
        // true and false, in any case, become boolean literals only as the whole merged name.
        if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
            auto n = makeNode(Node::Kind::Literal, first.position);
            n->value = lower == QLatin1String("true");
            return n;
        }
        auto n = makeNode(Node::Kind::Name, first.position);
        n->name = name;
        return n;
    }

    std::unique_ptr<Node> call(const Token& name) {
        auto n = makeNode(Node::Kind::Call, name.position);
        n->name = name.text;
        expect("(");
        // Empty parentheses give a call with no arguments; each argument is a full expression and
        // counts one nesting level.
        if (!isSymbol(")")) {
            n->args.push_back(nested(name.position, [this] { return expression(); }));
            while (isSymbol(",")) {
                advance();
                n->args.push_back(nested(name.position, [this] { return expression(); }));
            }
        }
        expect(")");
        return n;
    }

    // The inside of [...] in an expression: a field "Dataset."Field"" or a name, spaces allowed.
    std::unique_ptr<Node> reference(const Token& t) {
        const QString inside = t.text;
        if (inside.isEmpty()) fail(t.position, QStringLiteral("Пустые квадратные скобки"));
        // Splits at the one dot into a dataset part and a field, which is either double-quoted
        // (kept exactly) or plain (trimmed). A second dot or a quote outside that form makes the
        // whole inside a name. Example: [Orders. "Sum total"] gives dataset Orders and field Sum
        // total.
        static const QRegularExpression fieldRef(QStringLiteral("^([^.\"]+)\\.\\s*(\"([^\"]*)\"|([^.\"]+))$"));
        const QRegularExpressionMatch m = fieldRef.match(inside);
        if (m.hasMatch()) {
            auto n = makeNode(Node::Kind::Field, t.position);
            n->name = m.captured(1).trimmed();
            n->field = m.captured(3).isEmpty() ? m.captured(4).trimmed() : m.captured(3);
            n->bracketed = true;
            return n;
        }
        auto n = makeNode(Node::Kind::Name, t.position);
        // Anything else in brackets is one name, taken literally; bracketed makes evaluation skip
        // the function lookup for it.
        n->name = inside;
        n->bracketed = true;
        return n;
    }

    const QString& src;
    Lexer lexer;
    Token tok;
    int depth = 0;
};

// ---- evaluation ----

constexpr int maxEvaluationDepth = 500;

// Every node goes through eval, which counts depth in the context and gives library errors the
// position of the node where they arose.
class Evaluator {
public:
    Evaluator(const QString& s, Context& c) : src(s), context(c) {}

    QVariant eval(const Node& n) {
        const DepthGuard guard(context, n.position, src);
        try {
            return evalNode(n);
        } catch (const ExpressionError&) {
            throw;
        } catch (const SilentAbort&) {
            throw;
        } catch (const Error& e) {
            throw ExpressionError(src, n.position, e.text);
        } catch (const std::exception& e) {
            throw ExpressionError(src, n.position, QString::fromUtf8(e.what()));
        }
    }

private:
    // Counts the nodes being evaluated, those of the variables an expression reads included.
    class DepthGuard {
    public:
        DepthGuard(Context& c, int position, const QString& source) : context(c) {
            // The counter is put back before throwing because a guard whose constructor throws
            // never runs its destructor.
            if (++context.evaluationDepth > maxEvaluationDepth) {
                --context.evaluationDepth;
                throw ExpressionError(source, position,
                                      QStringLiteral("Переменные ссылаются друг на друга слишком длинной цепочкой "
                                                     "(вложенность вычисления больше %1)")
                                          .arg(maxEvaluationDepth));
            }
        }
        ~DepthGuard() { --context.evaluationDepth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Context& context;
    };

    QVariant evalNode(const Node& n) {
        switch (n.kind) {
        case Node::Kind::Literal: return n.value;
        case Node::Kind::Field: return context.field(n.name, n.field);
        case Node::Kind::Name: return name(n);
        case Node::Kind::Call: return call(n);
        case Node::Kind::Unary: return applyUnary(n.name, eval(*n.args[0]));
        case Node::Kind::Binary: return chain(n);
        }
        return {};
    }

    // Operands are evaluated in order, each just before its operator is applied; an operator's
    // error is reported at the operator's position rather than the node's.
    QVariant chain(const Node& n) {
        QVariant result = eval(*n.args[0]);
        for (std::size_t i = 0; i < n.operators.size(); ++i) {
            const QVariant operand = eval(*n.args[i + 1]);
            const Node::Operator& op = n.operators[i];
            try {
                result = applyBinary(op.name, result, operand);
            } catch (const Error& e) {
                throw ExpressionError(src, op.position, e.text);
            }
        }
        return result;
    }

    // A name is a variable or a value of the report first; else a function without arguments.
    QVariant name(const Node& n) {
        // Bracketed names and names the context knows skip the function lookup. A function is used
        // only when it accepts zero arguments and is not an aggregate; anything else goes to the
        // context's name lookup.
        if (n.bracketed || context.hasName(n.name)) return context.name(n.name);
        if (const FunctionInfo* f = context.functions().find(n.name); f && f->minArgs == 0 && !f->aggregate)
            return f->call({});
        return context.name(n.name);
    }

    QVariant call(const Node& n) {
        const FunctionInfo* f = context.functions().find(n.name);
        if (!f) throw Error(QStringLiteral("Неизвестная функция «%1»").arg(n.name));
        const int count = int(n.args.size());
        // The argument count is checked before anything is evaluated: a function taking 1 to 3
        // arguments, called with 4, reports the range as 1–3.
        if (count < f->minArgs || count > f->maxArgs)
            throw Error(QStringLiteral("Функция %1 ожидает %2 параметр(ов), передано %3")
                            .arg(f->name)
                            .arg(f->minArgs == f->maxArgs ? QString::number(f->minArgs)
                                                          : QStringLiteral("%1–%2").arg(f->minArgs).arg(f->maxArgs))
                            .arg(count));
        if (f->aggregate) {
            // An aggregate's value comes from the context by the node's aggregate index, and its
            // arguments are not evaluated here. A negative index or a missing callback is refused.
            if (n.aggregate < 0 || !context.aggregateValue)
                throw Error(QStringLiteral("Функция %1 считается только в полосах итогов отчета").arg(f->name));
            return context.aggregateValue(n.aggregate);
        }
        QVariantList args;
        args.reserve(count);
        // Ordinary functions get all their arguments evaluated, left to right, before the call.
        for (const auto& a : n.args) args.append(eval(*a));
        return f->call(args);
    }

    const QString& src;
    Context& context;
};

} // namespace

Expression::Expression(QString source) : text(std::move(source)) {
    // The length is checked before parsing, so the parser never sees a longer source.
    if (text.size() > maxExpressionLength)
        throw ExpressionError(text, 0, QStringLiteral("Выражение слишком длинное: %1 символов, допускается не больше %2")
                                           .arg(text.size())
                                           .arg(maxExpressionLength));
    // The Parser and its Lexer reference the member text, which is why the member is parsed rather
    // than the moved-from argument.
    top = Parser(text).parse();
}

QVariant Expression::evaluate(Context& context) const {
    return Evaluator(text, context).eval(*top);
}

QVariant evaluateNode(const Node& node, Context& context) {
    const QString source;
    // With an empty source, errors from a bare node keep their position but show an empty excerpt.
    return Evaluator(source, context).eval(node);
}

// Text outside brackets is collected into literal parts, and each [...] becomes an expression part
// parsed from its inside, so Total: [Sum] rub gives Total: , the expression Sum, and rub. Adjacent
// characters join into one literal, and no empty literal part is made.
std::vector<TextPart> parseTemplateText(const QString& text) {
    std::vector<TextPart> parts;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        const qsizetype open = i;
        int depth = 0;
        bool quoted = false;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            // Apostrophes switch quoting only inside brackets, so an apostrophe in the plain text
            // does not hide a later [.
            if (c == u'\'' && depth > 0) quoted = !quoted;
            if (quoted) continue;
            if (c == u'[') ++depth;
            if (c == u']' && --depth == 0) break;
        }
        if (i >= text.size())
            throw ExpressionError(text, int(open), QStringLiteral("Не закрыта квадратная скобка"));
        // std::exchange hands the literal over and leaves it empty for the next run.
        if (!literal.isEmpty()) parts.push_back({std::exchange(literal, {}), nullptr});
        const QString inside = text.mid(open + 1, i - open - 1);
        try {
            parts.push_back({{}, std::make_shared<Expression>(inside)});
        } catch (const ExpressionError& e) {
            // Positions inside the brackets are moved to positions in the whole text: an error at
            // 0-based position 2 of an expression whose [ is at 10 is reported at 13.
            throw ExpressionError(text, int(open + 1 + e.position), e.what);
        }
        ++i;
    }
    if (!literal.isEmpty()) parts.push_back({literal, nullptr});
    return parts;
}

} // namespace tav::script
