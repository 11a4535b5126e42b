// The outputs, each read back by another program: PDF by pdftotext, XLSX by
// openpyxl, RTF by unrtf; JPEG pages by the image reader. A failed export
// leaves no file behind.
#include "pagePainter.h"
#include "reportExport.h"
#include "reportsFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

// A text longer than its object is cut at the object's frame: nothing of it
// is drawn over the row below.
TEST(PagePainter, KeepsATextInsideItsObject) {
    PreparedPage page;
    PageItem cell;
    cell.rect = QRectF(10, 10, 12, 5);
    cell.text = QStringLiteral("серебристый металлик с перламутром");
    page.items = {cell};
    const double k = 8;   // pixels to the millimetre
    QImage picture(QSize(40 * k, 40 * k), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintPage(painter, page, k);
    painter.end();
    int inside = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == qRgb(255, 255, 255)) continue;
            // The object covers 10 to 22 mm across and 10 to 15 mm down, which at 8 pixels per mm
            // is 80 to 176 and 80 to 120. One pixel of slack on each side allows for antialiased
            // edges.
            const bool within = x >= 10 * k - 1 && x <= 22 * k + 1 && y >= 10 * k - 1 && y <= 15 * k + 1;
            ASSERT_TRUE(within) << x << "," << y;
            ++inside;
        }
    EXPECT_GT(inside, 0);   // the first line is drawn
}

// Two pages, each with a framed name, a right-aligned amount and a horizontal line of zero height.
// The amount keeps its number 1500.5 and its format beside the shown text.
PreparedReport twoPages() {
    PreparedReport r;
    r.title = QStringLiteral("Проверка");
    for (int p = 1; p <= 2; ++p) {
        PreparedPage page;
        PageItem name;
        name.rect = QRectF(10, 10, 80, 8);
        name.text = QStringLiteral("Иванов О'Нил, страница %1").arg(p);
        name.frame.sides = FrameAll;
        PageItem amount;
        amount.rect = QRectF(90, 10, 30, 8);
        amount.text = QStringLiteral("1 500,50");
        amount.value = 1500.5;
        amount.format = QStringLiteral("#,##0.00");
        amount.halign = HAlign::Right;
        PageItem line;
        line.kind = PageItem::Kind::Line;
        line.rect = QRectF(10, 20, 110, 0);
        page.items = {name, amount, line};
        r.pages.append(page);
    }
    return r;
}

// When the program is not on the path, it returns a note instead of output, so the content checks
// fail with that note shown. Otherwise it waits up to a minute and reads only standard output.
QString run(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return QStringLiteral("(нет программы %1)").arg(program);
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Export, PdfHoldsTheTextsOfEveryPage) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("отчет.pdf"));
    EXPECT_EQ(exportReport(twoPages(), file), QStringList{file});
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Иванов О'Нил, страница 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("страница 2"))) << text.toStdString();
    // pdftotext ends each page with a form feed, so two pages give two.
    EXPECT_EQ(text.count(u'\f'), 2);
}

TEST(Export, XlsxKeepsNumbersAsNumbers) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("отчет.xlsx"));
    exportReport(twoPages(), file);
    const QString script = QStringLiteral(
        "import openpyxl,sys\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "for row in ws.iter_rows():\n"
        "  for c in row:\n"
        "    if c.value is not None: print(repr(c.value), c.number_format)\n");
    // Debian's own interpreter, which has the openpyxl package.
    const QString out = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    EXPECT_TRUE(out.contains(QStringLiteral("\"Иванов О'Нил, страница 1\" General"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("1500.5 #,##0.00"))) << out.toStdString();
    // 1500.5 appears twice, once per page, each time as a number with the item's format rather
    // than as its shown text.
    EXPECT_EQ(out.count(QStringLiteral("1500.5")), 2) << out.toStdString();
}

// unrtf reads the layout but not the Unicode characters: the Cyrillic texts
// are checked as the escapes every RTF reader takes.
TEST(Export, RtfReadsBackAsText) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.rtf"));
    PreparedReport report = twoPages();
    // Braces, a backslash and an apostrophe must be escaped in RTF and still read back unchanged.
    report.pages[1].items[0].text = QStringLiteral("Page 2 {of} 2\\ O'Neil");
    exportReport(report, file);
    const QString text = run(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 {of} 2\\ O'Neil"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 500,50"))) << text.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\\u1048\\'c8\\u1074\\'e2")) << "«Ив» of «Иванов»";
}

TEST(Export, JpegWritesOnePicturePerPage) {
    QTemporaryDir dir;
    const QStringList files = exportReport(twoPages(), dir.filePath(QStringLiteral("r.jpg")));
    EXPECT_EQ(files, QStringList({dir.filePath(QStringLiteral("r_1.jpg")), dir.filePath(QStringLiteral("r_2.jpg"))}));
    for (const QString& f : files) {
        const QImage page(f);
        EXPECT_EQ(page.width(), 1240);    // 210 mm at 150 dpi
        int dark = 0;   // the name's text and frame, 10 to 90 mm across, 10 to 18 mm down
        // At 150 dpi, 10 to 90 mm and 10 to 18 mm become pixels 59 to 531 and 59 to 106.
        for (int x = 59; x < 531; ++x)
            for (int y = 59; y < 106; ++y) dark += page.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 500);
        // A point far from every item must be pure white.
        EXPECT_EQ(page.pixelColor(1000, 1500).lightness(), 255);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);   // no temporary files left
}

TEST(Export, FailuresWriteNothing) {
    QTemporaryDir dir;
    // An unknown extension and a missing directory both throw ExportError and leave the directory
    // empty, with no file and no created folder.
    EXPECT_THROW(exportReport(twoPages(), dir.filePath(QStringLiteral("r.doc"))), ExportError);
    EXPECT_THROW(exportReport(twoPages(), dir.filePath(QStringLiteral("нет/r.pdf"))), ExportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(Export, PreparedReportOpensAsSaved) {
    const PreparedReport r = twoPages();
    // Saving and then loading gives an equal report, and bytes that are not a saved report throw
    // Error.
    EXPECT_EQ(loadPrepared(savePrepared(r)), r);
    EXPECT_THROW(loadPrepared(QByteArray("garbage")), Error);
}

} // namespace
} // namespace tav::report
