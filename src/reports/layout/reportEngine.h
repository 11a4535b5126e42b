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

// `variables`: the program's values; they replace the template's own of the same name.
PreparedReport prepareReport(const ReportTemplate& report, const QList<RunVariable>& variables, ReportData* data,
                             const script::FunctionRegistry& functions, const QLocale& locale = QLocale());

} // namespace tav::report
