#include "cliReports.h"

#include "cliSession.h"
#include "report.h"
#include "reportExport.h"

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

} // namespace tav::cli
