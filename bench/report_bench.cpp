// A report of about 1,000 pages over the payments of the scaled data:
// preparing it, drawing its first page as the preview does, and writing it as
// PDF, against the same table drawn by ReportLab (when Debian's
// python3-reportlab is installed) and the same rows printed through a plain
// QTextDocument to PDF, in the same run; and the pages painted on Qt's own PDF
// writer, as the export wrote them before. "--no-textdocument" leaves the slow
// QTextDocument line out, e.g. to profile the report's own path.
#include "processorTime.h"
#include "database.h"
#include "functionRegistry.h"
#include "pagePainter.h"
#include "reportData.h"
#include "reportEngine.h"
#include "reportExport.h"
#include "scaledDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

using namespace tav;
using namespace tav::report;

namespace {

const int rowsWanted = 53000;   // 53 rows of 5 mm a page

// Left join keeps payments whose kind has no name, with KIND_NAME null; the order by person then
// time gives the report its grouping, and the six columns' order is the one plainPdf indexes as
// r[0] to r[5].
const char* const paymentsSql =
    "select first 53000 p.member_id, p.stamp, p.amount, k.name kind_name, p.box_id, p.doc "
    "from pay p left join paykind k on k.id = p.kind order by p.member_id, p.stamp";

// Builds one unwrapped line of text, 5 high, at x within its band with a bottom rule, so every
// data row takes the band's full height and nothing more.
ReportObject cell(const QString& name, double x, double width, const QString& text, HAlign h = HAlign::Left,
                  const QString& format = {}) {
    ReportObject o;
    o.name = name;
    o.geometry = QRectF(x, 0, width, 5);
    o.text = text;
    o.font.size = 8;
    o.halign = h;
    o.wordWrap = false;
    o.format = format;
    o.frame.sides = FrameBottom;
    return o;
}

// One query named Pay feeds the master band, which repeats once per row; the page header and
// footer come back on every page.
ReportTemplate paymentsReport() {
    ReportTemplate t;
    t.queries.append({QStringLiteral("Pay"), QString::fromLatin1(paymentsSql)});
    Band header;
    header.kind = BandKind::PageHeader;
    header.name = QStringLiteral("PageHeader1");
    header.height = 6;
    // The header's x and width match the data cells', so columns line up: 20+35+25+40+15+55 = 190
    // across the page.
    header.objects = {cell("H1", 0, 20, "Персона"), cell("H2", 20, 35, "Дата, время"), cell("H3", 55, 25, "Сумма", HAlign::Right),
                      cell("H4", 80, 40, "Вид платежа"), cell("H5", 120, 15, "Бокс"), cell("H6", 135, 55, "Документ")};
    Band data;
    data.kind = BandKind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.dataset = QStringLiteral("Pay");
    data.height = 5;
    // The report's own format strings; they differ from the Qt patterns plainPdf uses for the same
    // columns.
    data.objects = {cell("D1", 0, 20, "[Pay.\"MEMBER_ID\"]"), cell("D2", 20, 35, "[Pay.\"STAMP\"]", HAlign::Left, "dd.mm.yyyy hh:nn"),
                    cell("D3", 55, 25, "[Pay.\"AMOUNT\"]", HAlign::Right, "#,##0.00"), cell("D4", 80, 40, "[Pay.\"KIND_NAME\"]"),
                    cell("D5", 120, 15, "[Pay.\"BOX_ID\"]"), cell("D6", 135, 55, "[Pay.\"DOC\"]")};
    Band footer;
    footer.kind = BandKind::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.height = 5;
    // One cell over all 190 units, right-aligned, so tableTexts never takes the footer for a row,
    // since it wants six cells.
    footer.objects = {cell("F1", 0, 190, "Страница [Page] из [TotalPages]", HAlign::Right)};
    t.bands = {header, data, footer};
    return t;
}

// The same rows as an HTML table, printed by QTextDocument.
QByteArray plainPdf(const QueryRows& rows) {
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><thead><tr><th>Персона</th><th>Дата, время</th>"
                                  "<th>Сумма</th><th>Вид платежа</th><th>Бокс</th><th>Документ</th></tr></thead>");
    // The default locale decides the amount's separators, so the bytes can differ from machine to
    // machine.
    const QLocale locale;
    // Only the kind and document texts are escaped; the other columns are numbers and dates.
    for (const QVariantList& r : rows.rows)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td><td>%4</td><td>%5</td><td>%6</td></tr>")
                    .arg(r[0].toString(), r[1].toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                         locale.toString(r[2].toDouble(), 'f', 2), r[3].toString().toHtmlEscaped(), r[4].toString(),
                         r[5].toString().toHtmlEscaped());
    html += QStringLiteral("</table>");
    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    document.setDefaultFont(font);
    document.setHtml(html);
    // Written to memory, so the timing excludes the disk, and bytes.size() gives the size printed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    document.print(&writer);
    return bytes;
}

// The prepared pages painted by the preview's painter on Qt's PDF writer, as
// the export wrote them before it went through cairo.
QByteArray painterPdf(const PreparedReport& prepared) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    // Every page takes the first page's size, so prepared must hold at least one page.
    writer.setPageSize(QPageSize(prepared.pages.first().size, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter(&writer);
    for (qsizetype i = 0; i < prepared.pages.size(); ++i) {
        // The writer opens its first page itself; a new page is started only between pages.
        if (i > 0) writer.newPage();
        // Device pixels per millimetre: at 600 dpi, 600 / 25.4 ≈ 23.6.
        paintPage(painter, prepared.pages[i], writer.resolution() / 25.4);
    }
    // Ends the painter so the writer finishes the PDF in the buffer before the bytes are returned.
    painter.end();
    return bytes;
}

// The texts of the prepared pages as ReportLab's script reads them: the
// header's six cells, then every data row's, one row a line, tab-separated.
QByteArray tableTexts(const PreparedReport& prepared) {
    QByteArray tsv;
    bool headerWritten = false;
    for (const PreparedPage& page : prepared.pages) {
        // QMap keeps its keys sorted, so lines come top to bottom; cells on one line must share
        // exactly the same top to group.
        QMap<double, QStringList> rowsByTop;
        for (const PageItem& item : page.items)
            if (item.kind == PageItem::Kind::Text) rowsByTop[item.rect.y()].append(item.text);
        bool header = true;
        for (const QStringList& cells : rowsByTop) {
            // Skips the footer's lone cell; the first six-cell line of each page is its repeated
            // header, written only once for the whole file.
            if (cells.size() != 6) continue;
            if (header) {
                header = false;
                if (headerWritten) continue;
                headerWritten = true;
            }
            tsv += cells.join(u'\t').toUtf8() + '\n';
        }
    }
    return tsv;
}

// Wall time and the processor time of all threads, ms: the machine may be
// shared, and processor time shows the work itself.
struct Timing {
    // Huge starting values, so the first run's time always replaces them in best's minimum.
    double wall = 1e18;
    double processor = 1e18;
};

// The time ReportLab took to draw and write the table, negative when it
// cannot run here.
Timing reportLabPdf(const PreparedReport& prepared, qint64* bytes) {
    const QString python = QStringLiteral("/usr/bin/python3");   // Debian's own, which has python3-reportlab
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import reportlab")});
    // A failed import means ReportLab is missing; the -1 pair tells main to print that it was not
    // run.
    if (!probe.waitForFinished() || probe.exitCode() != 0) return {-1, -1};
    // The directory and the PDF in it are removed when dir goes out of scope, after their size is
    // read.
    QTemporaryDir dir;
    QFile rows(dir.filePath(QStringLiteral("rows.tsv")));
    if (!rows.open(QIODevice::WriteOnly) || rows.write(tableTexts(prepared)) < 0) return {-1, -1};
    rows.close();
    QProcess script;
    // The script's errors reach our terminal while its standard output stays readable for the
    // timings.
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(python, {QStringLiteral(REPORTLAB_SCRIPT), rows.fileName(), dir.filePath(QStringLiteral("table.pdf"))});
    // Ten minutes (600,000 ms) at most; a timeout or a non-zero exit counts as not run.
    if (!script.waitForFinished(10 * 60 * 1000) || script.exitCode() != 0) return {-1, -1};
    *bytes = QFileInfo(dir.filePath(QStringLiteral("table.pdf"))).size();
    const QList<QByteArray> times = script.readAllStandardOutput().simplified().split(' ');   // wall and processor, ms
    bool wallOk = false, processorOk = false;
    const Timing t{times.value(0).toDouble(&wallOk), times.value(1).toDouble(&processorOk)};
    return wallOk && processorOk ? t : Timing{-1, -1};
}

// Hands back the rows already read for every query, ignoring the query and its parameters, so
// preparing is timed without the database; it only refers to the rows, which must outlive it.
class Fixed final : public ReportData {
public:
    explicit Fixed(const QueryRows& r) : rows(r) {}
    QueryRows run(const Query&, const std::function<QVariant(const QString&)>&) override { return rows; }
    const QueryRows& rows;
};

// The fastest of some runs.
template <typename F>
Timing best(int runs, F&& f) {
    // The fastest wall and processor times are kept apart, so they may come from different runs.
    Timing fastest;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double started = bench::processorMs();
        f();
        fastest.processor = std::min(fastest.processor, bench::processorMs() - started);
        fastest.wall = std::min(fastest.wall, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen platform is used, unless the caller has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Database db;
    db.open(bench::scaledDatabase());
    const ReportTemplate report = paymentsReport();
    auto functions = script::createReportFunctions();

    QueryRows rows;
    // Read once; any parameter the query asks for resolves to a null value.
    const Timing read = best(1, [&] { rows = DatabaseReportData(db).run(report.queries[0], [](const QString&) { return QVariant(); }); });
    std::printf("rows read from the database: %lld in %.1f ms\n", qlonglong(rows.rows.size()), read.wall);

    Fixed data(rows);
    PreparedReport prepared;
    const Timing prepare = best(3, [&] { prepared = prepareReport(report, {}, &data, functions->registry); });
    const Timing firstPage = best(3, [&] {
        // 96 dpi is about 3.78 pixels a millimetre, so the A4 image is 793 by 1122 pixels.
        const double k = 96 / 25.4;
        QImage screen(int(210 * k), int(297 * k), QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        paintPage(painter, prepared.pages.first(), k);
    });
    QByteArray pdf;
    const Timing reportPdf = best(2, [&] { pdf = pdfBytes(prepared); });
    const double pages = double(prepared.pages.size());
    // Preview drawing is left out: an export needs only preparing and writing.
    const double ours = prepare.wall + reportPdf.wall;
    const double oursProcessor = prepare.processor + reportPdf.processor;
    std::printf("report: %lld pages; prepare %.1f ms, first page drawn %.1f ms, PDF %.1f ms (%.1f MB); "
                "until the first page is seen: %.1f ms\n",
                qlonglong(prepared.pages.size()), prepare.wall, firstPage.wall, reportPdf.wall, pdf.size() / 1e6,
                prepare.wall + firstPage.wall);
    std::printf("processor time: prepare %.1f ms, PDF %.1f ms (all threads)\n", prepare.processor, reportPdf.processor);
    // E.g. 1,000 pages written in 2,000 ms gives 500 pages a second.
    std::printf("pages a second: PDF alone %.0f, prepare + PDF %.0f\n", pages * 1000 / reportPdf.wall, pages * 1000 / ours);

    QByteArray painted;
    const Timing painter = best(1, [&] { painted = painterPdf(prepared); });
    std::printf("the same pages through the painter and QPdfWriter (the export before cairo): %.1f ms (processor %.1f ms, "
                "%.1f MB), %.0f pages a second\n",
                painter.wall, painter.processor, painted.size() / 1e6, pages * 1000 / painter.wall);

    qint64 reportLabBytes = 0;
    const Timing reportLab = reportLabPdf(prepared, &reportLabBytes);
    // reportLabPdf signals a skipped or failed run with negative times.
    if (reportLab.wall < 0) {
        std::printf("ReportLab: not run (python3-reportlab is not installed or the script failed)\n");
    } else {
        std::printf("ReportLab, the same table: %.1f ms (processor %.1f ms, %.1f MB), %.0f pages a second\n", reportLab.wall,
                    reportLab.processor, reportLabBytes / 1e6, pages * 1000 / reportLab.wall);
        std::printf("ratio (prepare + PDF) / ReportLab: %.2f wall, %.2f processor (goal 0.5 or less)\n",
                    ours / reportLab.wall, oursProcessor / reportLab.processor);
    }

    // Checked after every other line so that only the slowest measurement is skipped.
    if (app.arguments().contains(QStringLiteral("--no-textdocument"))) return 0;
    QByteArray plain;
    const Timing plainTime = best(1, [&] { plain = plainPdf(rows); });
    std::printf("plain QTextDocument to PDF: %.1f ms (%.1f MB)\n", plainTime.wall, plain.size() / 1e6);
    // The first page is added here, as a printed document is seen whole.
    std::printf("ratio (prepare + first page + PDF) / plain: %.2f\n", (ours + firstPage.wall) / plainTime.wall);
    return 0;
}
