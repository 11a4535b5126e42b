/*
 * Looks names and fields up through a stack of scopes, searching from the one pushed last. A scope
 * pushed later therefore hides an earlier scope's value of the same name. name and field throw
 * when no scope answers, while hasName returns false. ValueScope keeps its values in a list keyed
 * by upper-case names and searches it linearly.
 */
#include "scriptContext.h"

namespace tav::script {

// By default a scope knows no fields, so a field lookup passes on to the scopes pushed before it.
bool Scope::findField(const QString&, const QString&, QVariant&) { return false; }

void ValueScope::set(const QString& name, const QVariant& value) {
    // Both set and findName upper-case the name, which makes names case-insensitive: setting
    // "Page" and then "PAGE" overwrites the one entry.
    const QString key = name.toUpper();
    for (auto& [n, v] : values)
        if (n == key) {
            v = value;
            return;
        }
    values.emplace_back(key, value);
}

bool ValueScope::findName(const QString& name, QVariant& value) {
    const QString key = name.toUpper();
    for (const auto& [n, v] : values)
        if (n == key) {
            value = v;
            return true;
        }
    return false;
}

QVariant Context::name(const QString& name) {
    QVariant value;
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if ((*it)->findName(name, value)) return value;
    throw Error(QStringLiteral("Неизвестное имя «%1»").arg(name));
}

bool Context::hasName(const QString& name) {
    QVariant value;
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if ((*it)->findName(name, value)) return true;
    return false;
}

QVariant Context::field(const QString& dataset, const QString& field) {
    QVariant value;
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if ((*it)->findField(dataset, field, value)) return value;
    throw Error(QStringLiteral("Неизвестное поле %1.\"%2\"").arg(dataset, field));
}

} // namespace tav::script
