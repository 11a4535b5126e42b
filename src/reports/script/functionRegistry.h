#pragma once
// The functions a report's expressions may call: name, category, declaration
// and description in one entry, used alike by the evaluator, the designer's
// function list and the tests. Function-library modules add their functions
// to the registry of every report; the program registers its modules once.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace tav::script {

using FunctionCall = std::function<QVariant(const QVariantList& arguments)>;

struct FunctionInfo {
    QString name;          // as declared; calls compare without regard to letter case
    QString category;
    QString declaration;   // "function MoneyToStr(d: double):string"
    QString description;
    int minArgs = 0;
    int maxArgs = 0;
    bool aggregate = false;   // SUM, COUNT, ...: computed by the report run, not called
    FunctionCall call;
};

class FunctionRegistry {
public:
    // Adds a function; the name and the number of parameters come from the
    // declaration ("function Name(a: t; b: t): t"). A later entry of the same
    // name replaces the earlier one.
    void addMethod(const QString& declaration, FunctionCall call, const QString& category,
                   const QString& description);
    void add(FunctionInfo info);

    const FunctionInfo* find(const QString& name) const;
    const std::vector<FunctionInfo>& all() const { return functions; }
    QStringList categories() const;   // in the order first added

private:
    std::vector<FunctionInfo> functions;
};

// A function-library module: it adds its functions to the registry of the
// report whose script is being made.
class FunctionModule {
public:
    virtual ~FunctionModule() = default;
};
using ModuleFactory = std::function<std::unique_ptr<FunctionModule>(FunctionRegistry& script)>;

// The modules created for every report's script, in the order registered.
void registerFunctionModule(ModuleFactory factory);

// The registry of a new report: the standard functions, then every
// registered module's. The modules made live as long as the registry's owner
// keeps them.
struct ReportFunctions {
    FunctionRegistry registry;
    std::vector<std::unique_ptr<FunctionModule>> modules;
};
std::unique_ptr<ReportFunctions> createReportFunctions();

// The standard functions: texts, numbers, dates, conditions and aggregates.
void addStandardFunctions(FunctionRegistry& registry);

} // namespace tav::script
