/*
 * Keeps each report's functions in a vector searched by name without regard to letter case, and
 * fills it either from a Pascal-style declaration or from a ready entry. A new report's registry
 * first gets the standard functions. Then every factory in one static list runs against it in the
 * order registered, starting with the program's own module. The modules those factories make are
 * kept in the same ReportFunctions as the registry.
 */
#include "functionRegistry.h"

#include "error.h"
#include "veltovFunctions.h"

#include <QRegularExpression>

namespace tav::script {

namespace {

std::vector<ModuleFactory>& moduleFactories() {
    // The program's own functions are there for every report from the start.
    static std::vector<ModuleFactory> factories{
        [](FunctionRegistry& script) { return std::make_unique<TFunctions>(script); }};
    return factories;
}

} // namespace

void FunctionRegistry::addMethod(const QString& declaration, FunctionCall call, const QString& category,
                                 const QString& description) {
    static const QRegularExpression header(
        QStringLiteral("^\\s*(function|procedure)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(\\(([^)]*)\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = header.match(declaration);
    if (!m.hasMatch()) throw Error(QStringLiteral("Неверное объявление функции: %1").arg(declaration));
    int count = 0;
    // "a, b: integer; c: string" declares three parameters.
    for (const QString& group : m.captured(4).split(u';', Qt::SkipEmptyParts)) {
        const QString names = group.section(u':', 0, 0).trimmed();
        if (!names.isEmpty()) count += int(names.split(u',', Qt::SkipEmptyParts).size());
    }
    // The minimum and maximum are both the declared count, so the function takes exactly that many
    // arguments; a declaration without parentheses leaves group 4 empty and gives zero. Entries
    // made here are never aggregates.
    add({m.captured(2), category, declaration, description, count, count, false, std::move(call)});
}

void FunctionRegistry::add(FunctionInfo info) {
    // An entry of the same name is overwritten in place, so it keeps its first position, and
    // categories() still lists its category where it first appeared.
    for (FunctionInfo& f : functions)
        if (f.name.compare(info.name, Qt::CaseInsensitive) == 0) {
            f = std::move(info);
            return;
        }
    functions.push_back(std::move(info));
}

const FunctionInfo* FunctionRegistry::find(const QString& name) const {
    for (const FunctionInfo& f : functions)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

QStringList FunctionRegistry::categories() const {
    QStringList result;
    for (const FunctionInfo& f : functions)
        if (!result.contains(f.category)) result.append(f.category);
    return result;
}

void registerFunctionModule(ModuleFactory factory) { moduleFactories().push_back(std::move(factory)); }

std::unique_ptr<ReportFunctions> createReportFunctions() {
    auto result = std::make_unique<ReportFunctions>();
    addStandardFunctions(result->registry);
    for (const ModuleFactory& make : moduleFactories()) result->modules.push_back(make(result->registry));
    return result;
}

} // namespace tav::script
