/*
 * Looks up a report variable by case-insensitive name, parsing its expression on first use and
 * keeping the parse for later lookups. While the variable is being evaluated it is marked busy, so
 * a chain that leads back to it throws instead of recursing. Parse and evaluation faults are
 * rethrown with the variable's name prepended.
 */
#include "reportScopes.h"

#include "error.h"
#include "expression.h"

namespace tav::report {

using script::Expression;
using script::ExpressionError;

bool VariableScope::findName(const QString& name, QVariant& value) {
    const QString key = name.toUpper();
    for (Var& v : vars) {
        if (v.key != key) continue;
        if (v.busy) throw Error(QStringLiteral("Переменная «%1» ссылается сама на себя").arg(v.name));
        if (!v.parsed) {
            try {
                v.parsed = std::make_shared<Expression>(v.expression.trimmed().isEmpty() ? QStringLiteral("''")
                                                                                          : v.expression);
            } catch (const ExpressionError& e) {
                throw Error(QStringLiteral("Переменная «%1»: %2").arg(v.name, e.text));
            }
        }
        v.busy = true;
        try {
            value = v.parsed->evaluate(context);
        } catch (const Error& e) {
            // Cleared before rethrowing so that a later lookup of this variable is not taken for a
            // self-reference.
            v.busy = false;
            throw Error(QStringLiteral("Переменная «%1»: %2").arg(v.name, e.text));
        }
        v.busy = false;
        return true;
    }
    return false;
}

} // namespace tav::report
