/*
 * Prints a prepared report on a QPrinter. Each page is drawn by paintPage at the printer's
 * resolution, with the paper size set to that page's own size and margins set to zero.
 * choosePrinter only changes the printer name, so it must run before printReport, which begins
 * painting on the printer.
 */
#include "reportPrinting.h"

#include "error.h"
#include "pagePainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tav::report {

void choosePrinter(QPrinter& printer, const QString& name) {
    if (name.isEmpty() || name == QLatin1String("По умолчанию")) return;
    // An unknown or unavailable name leaves the printer as it was.
    if (QPrinterInfo::availablePrinterNames().contains(name)) printer.setPrinterName(name);
}

namespace {

void setPage(QPrinter& printer, const PreparedPage& page) {
    // Full-page mode with zero margins puts the painter's origin at the paper corner, matching the
    // page's millimetre coordinates.
    printer.setFullPage(true);
    // Orientation stays portrait and the size is taken as given, so a page wider than it is tall
    // prints as a landscape size.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void printReport(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    const int count = int(report.pages.size());
    // max(count, 1) keeps the clamp range valid when there are no pages. For example, with 5
    // pages, from 0 gives 1 (index 0) and to 9 clamps to 5 (index 4).
    const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, std::max(count, 1)) - 1;
    const int last = std::clamp(toPage > 0 ? toPage : count, 1, std::max(count, 1)) - 1;
    if (count == 0) return;
    // The first page's layout has to be in place before begin(); later pages set theirs just
    // before newPage(), which applies it to the page being started.
    setPage(printer, report.pages[first]);
    QPainter painter;
    if (!painter.begin(&printer)) throw Error(QStringLiteral("Принтер не готов к печати"));
    // Converts millimetres to printer dots: 600 dpi gives about 23.6 dots per millimetre.
    const double k = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            setPage(printer, report.pages[i]);
            printer.newPage();
        }
        paintPage(painter, report.pages[i], k);
    }
    painter.end();
}

} // namespace tav::report
