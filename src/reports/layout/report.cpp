/*
 * Holds one report template with its run-time state and turns it into a prepared report. Loading
 * and clearing replace the template, reset the copies and variables, clear the modified flag and
 * emit designReplaced; setDesign instead marks the report modified. prepare opens a data source on
 * the database only for the length of one run.
 */
#include "report.h"

#include "functionRegistry.h"
#include "reportData.h"
#include "reportExport.h"
#include "templateXml.h"

#include <QFile>
#include <QPointer>

namespace tav::report {

Report::Report(QObject* parent) : QObject(parent), functions_(script::createReportFunctions()) {}

Report::~Report() = default;

void Report::setDesign(const ReportTemplate& design) {
    design_ = design;
    modified = true;
}

void Report::loadFromBytes(const QByteArray& bytes) {
    // The template is parsed into a local first, so if loadTemplate throws, the design, variables
    // and flags are left untouched.
    ReportTemplate loaded = loadTemplate(bytes);
    design_ = std::move(loaded);
    variables_.clear();
    copies = 1;
    modified = false;
    emit designReplaced();
}

void Report::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, file.errorString()));
    loadFromBytes(file.readAll());
}

QByteArray Report::saveToBytes() const { return saveTemplate(design_); }

void Report::saveToFile(const QString& path) const { writeWholeFile(path, saveToBytes()); }

void Report::clear() {
    design_ = ReportTemplate();
    variables_.clear();
    copies = 1;
    modified = false;
    emit designReplaced();
}

// The copy gets its own script functions from its constructor and has no QObject parent; only the
// database pointer is shared.
std::unique_ptr<Report> Report::copy() const {
    auto same = std::make_unique<Report>();
    same->setObjectName(objectName());
    same->database_ = database_;
    same->design_ = design_;
    same->variables_ = variables_;
    same->tag = tag;
    same->fileName = fileName;
    same->modified = modified;
    same->copies = copies;
    same->printerName = printerName;
    same->onSaveReport = onSaveReport;
    return same;
}

void Report::setVariable(const QString& name, const QString& expression) {
    // Names are matched regardless of case: the first match gets the new expression, and otherwise
    // the variable is appended.
    for (RunVariable& v : variables_)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.expression = expression;
            return;
        }
    variables_.append({name, expression});
}

QString Report::variable(const QString& name) const {
    for (const RunVariable& v : variables_)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return v.expression;
    return {};
}

const script::FunctionRegistry& Report::functions() const { return functions_->registry; }

PreparedReport Report::prepare() {
    std::unique_ptr<DatabaseReportData> data;
    // Without a database the engine gets no data source, and a template that has queries then
    // fails to prepare.
    if (database_) data = std::make_unique<DatabaseReportData>(*database_);
    PreparedReport prepared = prepareReport(design_, variables_, data.get(), functions_->registry);
    if (prepared.title.isEmpty()) prepared.title = fileName;
    return prepared;
}

namespace {
QPointer<Report> appReport;
}

Report& applicationReport() {
    // QPointer clears itself when the set report is destroyed, so the function-local fallback is
    // used then as well as when no report was set.
    if (!appReport) {
        static Report fallback;
        appReport = &fallback;
    }
    return *appReport;
}

void setApplicationReport(Report* report) { appReport = report; }

} // namespace tav::report
