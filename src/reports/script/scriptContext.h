#pragma once
// Where the names of an expression are looked up: a stack of scopes, the
// innermost first (a band's current row, then the report's variables, then
// the report's own values such as the page number), and the functions of the
// report's registry.
#include "error.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace tav::script {

class FunctionRegistry;

class Scope {
public:
    virtual ~Scope() = default;
    // A name's value; names compare without regard to letter case. False: not known here.
    virtual bool findName(const QString& name, QVariant& value) = 0;
    // A dataset's column (fdsPay."AMOUNT"). False: not known here.
    virtual bool findField(const QString& dataset, const QString& field, QVariant& value);
};

// A scope of plain named values.
class ValueScope final : public Scope {
public:
    void set(const QString& name, const QVariant& value);
    bool findName(const QString& name, QVariant& value) override;

private:
    std::vector<std::pair<QString, QVariant>> values;   // names in upper case
};

class Context {
public:
    explicit Context(const FunctionRegistry& functions) : registry(functions) {}

    const FunctionRegistry& functions() const { return registry; }
    void push(Scope* scope) { scopes.push_back(scope); }
    void pop() { scopes.pop_back(); }

    // Throws Error when no scope knows the name.
    QVariant name(const QString& name);
    QVariant field(const QString& dataset, const QString& field);
    bool hasName(const QString& name);

    // The value of an aggregate (SUM, COUNT, ...) numbered by the report that
    // compiled it; none outside a report run.
    std::function<QVariant(int index)> aggregateValue;

    // How deeply the nodes being evaluated nest now, counted across the
    // variables an expression reads (each one evaluates its own expression).
    int evaluationDepth = 0;

private:
    const FunctionRegistry& registry;
    std::vector<Scope*> scopes;
};

// Pushes a scope for the life of the guard.
class ScopeGuard {
public:
    ScopeGuard(Context& c, Scope* s) : context(c) { context.push(s); }
    ~ScopeGuard() { context.pop(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Context& context;
};

} // namespace tav::script
