#include "cliReports.h"

#include "cliSession.h"
#include "report.h"
#include "reportExport.h"
#include "reportStorage.h"
#include "sqlText.h"
#include "templateXml.h"

#include <QFileInfo>

namespace tav::cli {

void checkOutputFormat(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const report::ExportFormat& f : report::exportFormats())
        if (f.extension == suffix || (suffix == QLatin1String("jpeg") && f.extension == QLatin1String("jpg"))) return;
    throw UsageError(QStringLiteral("Неизвестный формат файла «%1»: ожидается .pdf, .xlsx, .rtf или .jpg").arg(path));
}

void writeReport(report::Report& report, const QString& path) {
    // A fault of the preparation throws ReportError, an Error: nothing is written.
    report::exportReport(report.prepare(), path);
}

void loadStoredReport(Database& db, int id, report::Report& report, bool asMenus) {
    switch (report::reportAccess(db, id)) {
    case report::ReportAccess::Missing:
        throw Error(QStringLiteral("Отчета с номером %1 в базе нет").arg(id));
    case report::ReportAccess::Hidden:
        if (asMenus)
            throw Error(QStringLiteral("Отчет %1 недоступен пользователю %2 %3: его права (IBE$REPORT_RIGHTS) не "
                                       "называют эту роль")
                            .arg(id)
                            .arg(db.userName(), db.roleName().isEmpty() ? QStringLiteral("без роли")
                                                                         : QStringLiteral("с ролью ") + db.roleName()));
        break;
    case report::ReportAccess::Empty:
        throw Error(QStringLiteral("Отчет с номером %1 в базе пуст: у него нет шаблона").arg(id));
    case report::ReportAccess::Allowed:
        break;
    }
    report::LoadReport(id, db, report, false);
}

namespace {

// Whether the text spells the name as a whole word (no letter, digit or "_" on either side).
bool spellsName(const QString& text, const QString& name) {
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const auto partOfWord = [&text](qsizetype i) {
            return i >= 0 && i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'_');
        };
        if (!partOfWord(at - 1) && !partOfWord(at + name.size())) return true;
    }
    return false;
}

} // namespace

bool hasVariable(const report::Report& report, const QString& name) {
    const report::ReportTemplate& design = report.design();
    for (const report::Variable& v : design.variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    for (const report::Query& q : design.queries)
        if (toPositional(q.sql).params.contains(name.toUpper())) return true;
    // Texts and conditions name the variables the program sets (the cash
    // receipt order's eight), wherever the template holds them; the queries'
    // own words (columns, tables) are no variables.
    report::ReportTemplate withoutQueries = design;
    withoutQueries.queries.clear();
    return spellsName(QString::fromUtf8(report::saveTemplate(withoutQueries)), name);
}

} // namespace tav::cli
