/*
 * Writes a parsed node tree back as expression text by recursing over the node kinds. literal
 * formats constants so that numbers keep their integer or real kind. operand wraps every Binary
 * child in parentheses, so a chain nested inside another chain parses back as its own node rather
 * than merging with its parent.
 */
#include "expressionText.h"

#include "scriptValue.h"

namespace tav::script {

namespace {

bool isWord(const QString& op) { return op.front().isLetter(); }

QString literal(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isText(v)) return textConstant(v.toString());
    if (isInteger(v)) return QString::number(v.toLongLong());
    // A whole double such as 5.0 comes out of 'g' as "5", so ".0" is added to make it read back as
    // a real rather than an integer; 17 significant digits keep the double's value when it is
    // parsed again.
    QString d = QString::number(v.toDouble(), 'g', 17);
    if (!d.contains(u'.') && !d.contains(u'e')) d += QStringLiteral(".0");
    return d;
}

QString operand(const Node& n) {
    const QString text = expressionText(n);
    return n.kind == Node::Kind::Binary ? u'(' + text + u')' : text;
}

} // namespace

QString expressionText(const Node& n) {
    switch (n.kind) {
    case Node::Kind::Literal: return literal(n.value);
    case Node::Kind::Name: return n.bracketed ? u'[' + n.name + u']' : n.name;
    case Node::Kind::Field: {
        const QString field = n.name + QStringLiteral(".\"") + n.field + u'"';
        return n.bracketed ? u'[' + field + u']' : field;
    }
    case Node::Kind::Call: {
        QStringList args;
        for (const auto& a : n.args) args.append(expressionText(*a));
        return n.name + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    // A word operator such as not needs a space before its operand, while "-" is written against
    // it, as in -x.
    case Node::Kind::Unary: return n.name + (isWord(n.name) ? QStringLiteral(" ") : QString()) + operand(*n.args[0]);
    case Node::Kind::Binary: {
        QString text = operand(*n.args[0]);
        for (std::size_t i = 0; i < n.operators.size(); ++i)
            text += u' ' + n.operators[i].name + u' ' + operand(*n.args[i + 1]);
        return text;
    }
    }
    return {};
}

} // namespace tav::script
