// The XLSX and ODS files are right when another program reads them: a
// headless spreadsheet program turns them into CSV, whose cells must be the
// grid's headings, values and totals.
#include "cubeFixture.h"
#include "error.h"
#include "tableExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tav::analytics;
using tav::analytics::test::paymentsCube;

namespace {

// Fields of a CSV text: comma-separated, quotes doubled inside quoted fields.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside quotes adds one quote and skips the second; a lone quote ends
            // the quoted part. Commas and newlines inside quotes stay in the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') field += text[++i];
            else if (c == u'"') quoted = false;
            else field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // A last line without a newline is still kept, while a text ending in a newline adds no empty
    // row.
    if (!field.isEmpty() || !row.isEmpty()) rows.append(row << field);
    return rows;
}

// Converts the files to CSV with the spreadsheet program (raw numbers, UTF-8).
QMap<QString, QList<QStringList>> readBack(const QStringList& files) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    // Without the program the map is empty, and the caller then finds that no file was read.
    if (office.isEmpty()) return {};
    // The temporary profile passed in -env:UserInstallation keeps the conversion apart from any
    // profile in use; both directories are removed when the function returns.
    QTemporaryDir profile, out;
    QProcess p;
    p.start(office, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"),
                                QStringLiteral("--outdir"), out.path()} +
                        files);
    // Waits up to 180 s for all files together. The outcome is not checked, because a file that
    // was not converted is simply missing from the map.
    p.waitForFinished(180000);
    QMap<QString, QList<QStringList>> read;
    for (const QString& f : files) {
        // The CSV takes the input's complete base name, so files converted together need distinct
        // base names, hence cross-x and cross-o.
        QFile csv(QDir(out.path()).filePath(QFileInfo(f).completeBaseName() + QStringLiteral(".csv")));
        if (csv.open(QIODevice::ReadOnly)) read.insert(f, parseCsv(QString::fromUtf8(csv.readAll())));
    }
    return read;
}

} // namespace

TEST(SpreadsheetExports, OpenInAnotherProgramWithTheGridsHeadingsValuesAndTotals) {
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "libreoffice is not installed (scripts/setup installs libreoffice-calc-nogui)";
    const auto cube = paymentsCube();
    Slice s;
    s.rows = {{"Вид"}, {"Бокс"}};
    s.columns = {{"Дата", {DatePart::Year}}};
    s.measures = {{"Сумма", Aggregate::Sum}, {"Сумма", Aggregate::Count}};
    const CrossTable table(*cube, s);
    const ExportGrid grid = exportGrid(table, false, QStringLiteral("Платежи - по годам"));

    QTemporaryDir dir;
    const QString xlsx = dir.filePath("cross-x.xlsx"), ods = dir.filePath("cross-o.ods");
    // Both files are written first, so that one run of the spreadsheet program converts them.
    for (const auto& [path, bytes] : {std::pair{xlsx, toXlsx(grid)}, std::pair{ods, toOds(grid)}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto read = readBack({xlsx, ods});
    for (const QString& file : {xlsx, ods}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(read.contains(file)) << "the spreadsheet program did not read it";
        const QList<QStringList>& rows = read[file];
        ASSERT_EQ(rows.size(), grid.rows);
        int numbers = 0, totals = 0;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                const ExportCell& cell = grid.at(r, c);
                const QString got = rows[r].value(c);
                // Cells are compared position by position: numeric cells against their plain
                // number text, other cells against the text the grid shows.
                if (cell.number) {
                    EXPECT_EQ(got, cell.numberText) << r << "," << c;   // the amount to the kopeck, as written
                    ++numbers;
                    totals += cell.total ? 1 : 0;
                } else {
                    EXPECT_EQ(got, cell.text) << r << "," << c;
                }
            }
        // These lower bounds show that the files held real numbers and totals, not only headings.
        EXPECT_GT(numbers, 20);
        EXPECT_GT(totals, 10);
        EXPECT_EQ(rows[grid.headingRows - 1].value(0), "Вид");   // the corner names the row dimensions
        EXPECT_EQ(rows[0].value(1), "Дата (год)");                // and the column dimensions
        EXPECT_TRUE(rows.last().contains("Итого"));
    }
}

TEST(SpreadsheetExports, TheFormatFollowsTheFilesExtension) {
    // The extension is matched without regard to case and after any directory; an unknown one such
    // as .xls throws.
    EXPECT_EQ(exportFormatOf("a/b.XLSX"), ExportFormat::Xlsx);
    EXPECT_EQ(exportFormatOf("b.ods"), ExportFormat::Ods);
    EXPECT_EQ(exportFormatOf("b.csv"), ExportFormat::Csv);
    EXPECT_THROW(exportFormatOf("b.xls"), tav::Error);
}

TEST(SpreadsheetExports, ATableWiderThanASheetIsRefusedNotCut) {
    // 16,384 members and their total beside the row headings: two columns too many.
    auto cube = std::make_unique<Cube>();
    cube->begin({{"Бокс", ValueKind::Integer}});
    for (int i = 0; i < 16384; ++i) cube->appendRow({i});
    cube->finish();
    Slice s;
    s.columns = {{"Бокс"}};
    s.measures = {{"Бокс", Aggregate::Count}};
    const ExportGrid grid = exportGrid(CrossTable(*cube, s), false);
    // One column of row headings, 16,384 members and the total make 16,386 columns, two over a
    // sheet's 16,384.
    ASSERT_EQ(grid.columns, 16386);
    // Each writer must throw instead of writing, and its message must name both the grid's width
    // and the limit, with thousands grouped by a space.
    for (const auto& write : {&toXlsx, &toOds}) {
        try {
            write(grid);
            ADD_FAILURE() << "a sheet of " << grid.columns << " columns was written";
        } catch (const tav::Error& e) {
            EXPECT_TRUE(e.text.contains("16 386") && e.text.contains("16 384")) << e.text.toStdString();
        }
    }
    EXPECT_FALSE(toCsv(grid).isEmpty());   // a text file has no such limit
}
