#pragma once
// The report component: one template with its run-time state — the id and
// name of the stored report it came from, the modified flag the designer's
// save keeps, the number of copies, the variables the program sets — and the
// functions of its script. The program has one (the data module's); every
// report path loads into it, replacing what it held.
#include "preparedReport.h"
#include "reportEngine.h"
#include "reportTemplate.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tav {
class Database;
}

namespace tav::script {
class FunctionRegistry;
struct ReportFunctions;
}

namespace tav::report {

class Report final : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // The application's database: the report's own queries run on it.
    void setDatabase(Database* db) { database_ = db; }
    Database* database() const { return database_; }

    const ReportTemplate& design() const { return design_; }
    // Replaces the template (the designer's edits); marks the report modified.
    void setDesign(const ReportTemplate& design);

    // Loads a template from its stored bytes: the whole report is replaced,
    // its copies and variables reset. A damaged or foreign template throws
    // TemplateError and leaves the report as it was.
    void loadFromBytes(const QByteArray& bytes);
    void loadFromFile(const QString& path);
    QByteArray saveToBytes() const;
    void saveToFile(const QString& path) const;   // whole or not at all; throws Error
    // An empty report.
    void clear();
    // A report of its own with the same template, variables and properties: a
    // preview keeps one, so that what it reprepares, prints or exports stays
    // the report it was opened with while the program loads others.
    std::unique_ptr<Report> copy() const;

    // Plain properties the program keeps: the stored report's id (0: not
    // from the database), its name, the modified flag, the copies to print.
    int tag = 0;
    QString fileName;
    bool modified = false;
    int copies = 1;
    QString printerName = QStringLiteral("По умолчанию");   // the system's default printer

    // A named variable; the value is an expression of the report language,
    // so a text goes in apostrophes with its own ones doubled.
    void setVariable(const QString& name, const QString& expression);
    QString variable(const QString& name) const;
    const QList<RunVariable>& variables() const { return variables_; }

    const script::FunctionRegistry& functions() const;

    // Runs the queries and lays the pages out; throws ReportError (with the
    // pages made before the fault).
    PreparedReport prepare();

    // The designer's save event: called with the report and the save-as
    // flag; true when the report was stored.
    std::function<bool(Report& report, bool saveAs)> onSaveReport;

signals:
    void designReplaced();

private:
    Database* database_ = nullptr;
    ReportTemplate design_;
    QList<RunVariable> variables_;
    std::unique_ptr<script::ReportFunctions> functions_;
};

// The program's one report object (the data module's); a default one when
// none has been set (tools and tests).
Report& applicationReport();
void setApplicationReport(Report* report);

} // namespace tav::report
