/*
 * Checks the sheet readers and the choice of format. readCsv, readXlsx and readOds each turn file
 * bytes into a Workbook of named sheets whose rows hold typed cells, and readWorkbook picks the
 * reader from the file's content. The texts helper flattens a sheet so that cell kinds and texts
 * are compared together. Files are built in memory by test helpers or by hand around one sheet's
 * XML. Malformed or oversized files are expected to throw ImportError.
 */
#include "sheet.h"
#include "spreadsheetFiles.h"
#include "win1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::import;

namespace {

// The sheet as texts: a number as "#digits", a date as "@iso", an empty cell as "".
QList<QStringList> texts(const Sheet& sheet) {
    // Text cells keep their text bare, so an error text such as "#DIV/0!" is told from a Number
    // only by the missing added '#'.
    QList<QStringList> rows;
    for (const SheetRow& row : sheet.rows) {
        QStringList cells;
        for (const Cell& c : row)
            cells.append(c.kind == Cell::Kind::Number ? u'#' + c.text
                         : c.kind == Cell::Kind::Date ? u'@' + c.text
                                                      : c.text);
        rows.append(cells);
    }
    return rows;
}

// One CSV input, its description, and the rows it should give in texts form.
struct CsvCase {
    const char* what;
    QByteArray bytes;
    QList<QStringList> rows;
};

TEST(CsvReader, EncodingsSeparatorsAndQuotes) {
    // Encoding and separator are worked out from each file. A comma inside a quoted field does not
    // make the comma the separator. Blank trailing lines and a line of only empty fields give no
    // rows, while an empty field between separators stays.
    const CsvCase cases[] = {
        {"UTF-8 with a byte order mark, semicolons, CR LF", "\xEF\xBB\xBF" "ФИО;Сумма\r\nИванов;1 500,00\r\n",
         {{"ФИО", "Сумма"}, {"Иванов", "1 500,00"}}},
        {"Windows-1251, commas", toWin1251(QStringLiteral("Фамилия,Имя\nЁжиков,Пётр\n")),
         {{"Фамилия", "Имя"}, {"Ёжиков", "Пётр"}}},
        {"tabs", "a\tb\n1\t2", {{"a", "b"}, {"1", "2"}}},
        {"quotes doubled, separators and line breaks inside quotes",
         "name;note\n\"Ivanov; Ivan\";\"said \"\"hi\"\"\nand left\"\n",
         {{"name", "note"}, {"Ivanov; Ivan", "said \"hi\"\nand left"}}},
        {"a comma inside an amount does not make commas the separator", "a;b;c\n\"1,5\";2,5;3\n",
         {{"a", "b", "c"}, {"1,5", "2,5", "3"}}},
        {"trailing empty lines and an empty field", "a;;b\n\n;\n", {{"a", "", "b"}}},
        {"an empty quoted field is an empty text", "\"\";x", {{"", "x"}}},
    };
    for (const CsvCase& c : cases) {
        const Workbook book = readCsv(c.bytes);
        ASSERT_EQ(book.sheets.size(), 1) << c.what;
        EXPECT_EQ(texts(book.sheets[0]), c.rows) << c.what;
    }
    // A quote that is opened and never closed makes the whole read fail.
    EXPECT_THROW(readCsv("a;\"open\n"), ImportError);
}

TEST(XlsxReader, SheetsWrittenByAnotherProgram) {
    // Each workbook is written twice, once with strings in a shared table and once inline, and
    // both must read the same.
    for (const bool inlineStrings : {false, true}) {
        const QByteArray bytes = test::xlsxOf(
            {{QStringLiteral("Персоны"),
              {{QStringLiteral("ФИО"), QStringLiteral("Дата"), QStringLiteral("Сумма")},
               {QStringLiteral("Иванов Иван"), QDate(2024, 3, 1), 1500.5},
               {},
               {QStringLiteral("«Кавычки» & <теги>"), QVariant(), 0.1}}},
             {QStringLiteral("Второй"), {{QVariant(), QStringLiteral("B1")}}}},
            inlineStrings);
        const Workbook book = readXlsx(bytes);
        ASSERT_EQ(book.sheets.size(), 2);
        EXPECT_EQ(book.sheets[0].name, QStringLiteral("Персоны"));
        // The date comes back as a Number holding the stored day serial, not as a Date. The empty
        // row stays an empty row, and XML-special characters come back literally.
        const QList<QStringList> expected{{"ФИО", "Дата", "Сумма"},
                                          {"Иванов Иван", "#45352", "#1500.5"},
                                          {},
                                          {"«Кавычки» & <теги>", "", "#0.1"}};
        EXPECT_EQ(texts(book.sheets[0]), expected) << "inline strings: " << inlineStrings;
        // A missing first cell reads as empty text, so B1 stays in the second column.
        EXPECT_EQ(texts(book.sheets[1]), (QList<QStringList>{{"", "B1"}}));
    }
}

// A workbook of parts written by hand around one sheet's XML.
QByteArray handXlsx(const QString& sheetXml, const QString& strings = {}, const QString& afterData = {}) {
    const QString ns = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString rels = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    // The workbook reaches its sheet through relationship rId7 with an absolute target path, so
    // the reader must follow the relationship rather than assume a part name.
    QList<test::ZipPart> parts{
        {QStringLiteral("xl/workbook.xml"),
         QStringLiteral("<workbook %1 xmlns:r=\"%2\"><sheets><sheet name=\"Лист\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>")
             .arg(ns, rels)
             .toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/s.xml\" Type=\"x\"/></Relationships>")},
        {QStringLiteral("xl/worksheets/s.xml"), QStringLiteral("<worksheet %1><sheetData>%2</sheetData>%3</worksheet>").arg(ns, sheetXml, afterData).toUtf8()},
    };
    // The shared string table is added only when given, so a sheet that refers to one without it
    // can be tested.
    if (!strings.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("<sst %1>%2</sst>").arg(ns, strings).toUtf8()});
    return test::zipOf(parts);
}

TEST(XlsxReader, RichTextCellsWithoutPositionsAndFormulaResults) {
    // The first row's cells carry no position and are placed one after another. Shared string 0
    // joins its runs and drops the phonetic rPh text, and the formula cell gives its cached value.
    // Row 3, placed by its r attribute, leaves row 2 empty and starts at column C. Its boolean and
    // error cells come back as texts "1" and "#DIV/0!".
    const QByteArray bytes = handXlsx(
        QStringLiteral("<row><c t=\"s\"><v>0</v></c><c><v>7</v></c><c t=\"str\"><f>A1</f><v>итог</v></c></row>"
                       "<row r=\"3\"><c r=\"C3\" t=\"inlineStr\"><is><t>в</t><r><t xml:space=\"preserve\"> ячейке</t></r></is></c>"
                       "<c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" t=\"e\"><v>#DIV/0!</v></c></row>"),
        QStringLiteral("<si><r><t>Фа</t></r><r><t>милия</t></r><rPh><t>ふりがな</t></rPh></si>"));
    const Workbook book = readXlsx(bytes);
    EXPECT_EQ(texts(book.sheets[0]),
              (QList<QStringList>{{"Фамилия", "#7", "итог"}, {}, {"", "", "в ячейке", "1", "#DIV/0!"}}));
}

TEST(XlsxReader, MergedCellsGiveTheirValueToEveryCellTheyCover) {
    // A1:C1 copies "Список" into B1 and C1, and A2:A3 copies 7 into A3. The one-cell B4:B4 changes
    // nothing, and D2:D3 covers empty cells and adds none, so rows 2 and 3 keep two columns.
    const QByteArray bytes = handXlsx(
        QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Список</t></is></c></row>"
                       "<row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\"><v>1</v></c></row>"
                       "<row r=\"3\"><c r=\"B3\"><v>2</v></c></row>"
                       "<row r=\"4\"><c r=\"A4\"><v>8</v></c><c r=\"B4\"><v>3</v></c></row>"),
        {},
        QStringLiteral("<mergeCells><mergeCell ref=\"A1:C1\"/><mergeCell ref=\"A2:A3\"/><mergeCell ref=\"B4:B4\"/>"
                       "<mergeCell ref=\"D2:D3\"/></mergeCells>"));
    EXPECT_EQ(texts(readXlsx(bytes).sheets[0]),
              (QList<QStringList>{{"Список", "Список", "Список"}, {"#7", "#1"}, {"#7", "#2"}, {"#8", "#3"}}));
    // A merge over every column to XFD and every row is refused rather than filled.
    const QByteArray whole = handXlsx(QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), {},
                                      QStringLiteral("<mergeCells><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>"));
    EXPECT_THROW(readXlsx(whole), ImportError);
}

TEST(XlsxReader, HostileFilesAreRefusedWithAReason) {
    // XFE is one column past XFD and 1048577 one row past 1048576, while "1A" puts the digits
    // before the letters. Index 5 points into a shared string table that handXlsx does not add
    // here.
    const QString hostile[] = {
        QStringLiteral("<row><c r=\"XFE1\"><v>1</v></c></row>"),          // beyond the last column
        QStringLiteral("<row><c r=\"A1048577\"><v>1</v></c></row>"),     // beyond the last row
        QStringLiteral("<row><c r=\"1A\"><v>1</v></c></row>"),
        QStringLiteral("<row><c t=\"s\"><v>5</v></c></row>"),            // no such shared string
        QStringLiteral("<row><c><v>1</v></row>"),                        // broken XML
    };
    for (const QString& sheet : hostile) EXPECT_THROW(readXlsx(handXlsx(sheet)), ImportError) << sheet.toStdString();
    // A zip without a workbook part, and bytes that start like a zip but hold no archive, are
    // refused too.
    EXPECT_THROW(readXlsx(test::zipOf({{QStringLiteral("x.txt"), "x"}})), ImportError);
    EXPECT_THROW(readXlsx("PK\x03\x04 not really"), ImportError);
}

TEST(OdsReader, RepeatedCoveredAndFormattedCells) {
    // The first row spans three columns with two covered cells, so "Список" fills all three. A row
    // repeated twice with one empty cell gives two empty rows, and rows inside table-header-rows
    // are read in place. text:s with c=3 becomes three spaces, paragraphs join with a line break,
    // span text is kept and the annotation is dropped.
    const QByteArray bytes = test::odsOf(QStringLiteral(
        "<table:table table:name=\"Взносы\">"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row><table:table-cell table:number-columns-spanned=\"3\" office:value-type=\"string\">"
        "<text:p>Список</text:p></table:table-cell><table:covered-table-cell table:number-columns-repeated=\"2\"/>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>ФИО</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"3\"/>b</text:p><text:p>c<text:span>d</text:span></text:p>"
        "<office:annotation><text:p>заметка</text:p></office:annotation></table:table-cell>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell office:value-type=\"float\" office:value=\"1500.5\"><text:p>1 500,50</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-01\" table:number-columns-repeated=\"2\"/>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
        "</table:table>"));
    const Workbook book = readOds(bytes);
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("Взносы"));
    // A float takes office:value rather than its displayed "1 500,50", and a date takes its
    // date-value, each repeated across columns and rows; the final long run of empty cells adds no
    // rows.
    const QList<QStringList> expected{{"Список", "Список", "Список"},
                                      {},
                                      {},
                                      {"ФИО", "", "", "a   b\ncd"},
                                      {"#1500.5", "@2024-03-01", "@2024-03-01"},
                                      {"#1500.5", "@2024-03-01", "@2024-03-01"}};
    EXPECT_EQ(texts(book.sheets[0]), expected);
}

TEST(OdsReader, RunsOfFilledCellsBeyondTheSheetAreRefused) {
    // Filled runs larger than the grid, 20000 columns of a number or 2000000 rows of a text, are
    // refused.
    const QString runs[] = {
        QStringLiteral("<table:table-row><table:table-cell table:number-columns-repeated=\"20000\" "
                       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"2000000\"><table:table-cell "
                       "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"),
    };
    for (const QString& run : runs)
        EXPECT_THROW(readOds(test::odsOf(QStringLiteral("<table:table table:name=\"a\">%1</table:table>").arg(run))),
                     ImportError);
}

TEST(Workbook, TheFileDecidesItsFormat) {
    QTemporaryDir folder;
    // Writes the bytes under the temporary folder and returns the path; the folder removes its
    // files when it goes out of scope.
    auto saved = [&](const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // The name says nothing: an XLSX saved as .csv is still read as XLSX.
    const QString xlsx = saved(QStringLiteral("book.csv"), test::xlsxOf({{QStringLiteral("Лист1"), {{QStringLiteral("x")}}}}));
    // An XLSX named .csv is still read as XLSX.
    EXPECT_EQ(readWorkbook(xlsx).sheets[0].name, QStringLiteral("Лист1"));
    // An ODS named .xlsx is read as ODS.
    const QString ods = saved(QStringLiteral("book.xlsx"), test::odsOf(QStringLiteral("<table:table table:name=\"О\"/>")));
    EXPECT_EQ(readWorkbook(ods).sheets[0].name, QStringLiteral("О"));
    // A zip that is neither kind of workbook, and a path with no file, both throw.
    EXPECT_THROW(readWorkbook(saved(QStringLiteral("a.zip"), test::zipOf({{QStringLiteral("a.txt"), "a"}}))), ImportError);
    EXPECT_THROW(readWorkbook(folder.filePath(QStringLiteral("missing.xlsx"))), ImportError);
}

} // namespace
