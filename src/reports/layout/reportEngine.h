#pragma once
// The report engine: runs a template's queries and lays its bands out on
// pages. Page header at the top of every page (the report title above it on
// the first), page footer at the bottom, one master data band per query row
// with group headers before it and group footers after it, breaking pages
// where a band no longer fits, the report summary at the end. Expressions are
// parsed once per run and evaluated per band; a fault names the object and
// the expression, and never ends the program.
#include "error.h"
#include "preparedReport.h"
#include "reportTemplate.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace tav::script {
class FunctionRegistry;
}

namespace tav::report {

class ReportData;

// A report that could not be prepared: which object, which expression, what failed.
class ReportError final : public Error {
public:
    using Error::Error;
    PreparedReport partial;   // the pages laid out before the fault
};

struct RunVariable {
    QString name;
    QString expression;
};

// Told, while the pages are laid out, how many of the data rows are done, of
// how many, and how many pages there are; returning false stops the
// preparation (it then throws PreparationCancelled).
using PreparationProgress = std::function<bool(int rowsDone, int rowsTotal, int pages)>;

// The user stopped a preparation: nothing is shown for it.
class PreparationCancelled final : public Error {
public:
    PreparationCancelled() : Error(QStringLiteral("Подготовка отчета прервана")) {}
};

// `variables`: the program's values; they replace the template's own of the same name.
PreparedReport prepareReport(const ReportTemplate& report, const QList<RunVariable>& variables, ReportData* data,
                             const script::FunctionRegistry& functions, const QLocale& locale = QLocale(),
                             const PreparationProgress& progress = {});

} // namespace tav::report
