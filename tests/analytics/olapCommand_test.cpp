// tav-cli olap on the demo database: the same table the window shows, by
// layout or by the fields named, and one line on stderr for every failure.
#include "analysis.h"
#include "dataQuery.h"
#include "sliceLayout.h"
#include "storedQueries.h"
#include "tableExport.h"
#include "runTool.h"
#include "testDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::analytics;

namespace {

// Each test gets the demo database, a temporary directory for the files written, and error, which
// holds the tool's stderr after each run.
struct OlapCommand : ::testing::Test {
    test::TestDatabase t{test::TestDatabase::Content::Demo};
    QTemporaryDir dir;
    QString error;

    // The bytes the window would export for a query arranged by a layout text.
    QByteArray windowExport(int queryId, const QString& xml, const QString& title, ExportFormat format) {
        // The window's path is rebuilt by hand: the stored statement of the query, an Analysis
        // opened on it, the layout applied, then exportBytes. The tool's output is compared with
        // these bytes.
        DataQuery query(t.db());
        query.setStatement(findVisibleQuery(t.db(), queryId)->sql);
        Analysis analysis;
        analysis.open(query);
        // An empty text leaves the slice as open() made it.
        if (!xml.isEmpty()) analysis.applyLayout(xml);
        return exportBytes(*analysis.table(), format, title);
    }

    int run(const QStringList& arguments) { return test::runTool(t, arguments, error); }
    // A file that cannot be opened reads as empty bytes, so a missing file fails any comparison
    // with a non-empty export.
    QByteArray written(const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// Given neither a layout nor fields, the tool takes the first stored layout of query 1. It titles
// the table "<query name> - <layout name>", as the expected bytes do.
TEST_F(OlapCommand, WritesTheFirstLayoutByNameAsTheWindowWouldShowIt) {
    const StoredLayout first = layoutsOf(t.db(), 1).first();
    const QByteArray expected = windowExport(1, first.xml, "Платежи по месяцам и видам - " + first.name, ExportFormat::Csv);
    ASSERT_EQ(run({"olap", "1", "--out", dir.filePath("first.csv")}), 0) << error.toStdString();
    EXPECT_EQ(written("first.csv"), expected);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// The same table must come out of a named layout as from the window. Fields given as --rows,
// --columns and --measure "aggregate:field" must produce what saveLayout of the equivalent slice
// produces.
TEST_F(OlapCommand, ArrangesByANamedLayoutOrByTheFieldsGiven) {
    const StoredLayout second = layoutsOf(t.db(), 1).at(1);
    const QByteArray byLayout = windowExport(1, second.xml, {}, ExportFormat::Csv);
    Slice fields;
    fields.rows = {{"Вид платежа"}};
    fields.columns = {{"Операция"}};
    fields.measures = {{"Сумма", Aggregate::Sum}, {"Бокс", Aggregate::Distinct}};
    const QByteArray byFields = windowExport(1, saveLayout(fields), {}, ExportFormat::Csv);

    ASSERT_EQ(run({"olap", "1", "--layout", second.name, "--out", dir.filePath("named.csv")}), 0) << error.toStdString();
    EXPECT_EQ(written("named.csv"), byLayout);
    ASSERT_EQ(run({"olap", "1", "--rows", "Вид платежа", "--columns", "Операция", "--measure", "sum:Сумма", "--measure",
                   "distinct:Бокс", "--out", dir.filePath("fields.csv")}),
              0)
        << error.toStdString();
    EXPECT_EQ(written("fields.csv"), byFields);
    ASSERT_EQ(run({"olap", "1", "--out", dir.filePath("book.xlsx")}), 0) << error.toStdString();
    // An XLSX file is a ZIP archive, whose bytes begin with "PK".
    EXPECT_TRUE(written("book.xlsx").startsWith("PK"));
}

// Exit code 1 marks a failure in the data or the layout, and 2 marks bad arguments (an unknown
// function, no --out). Query 77 names a missing table, and the server's message quotes it in upper
// case, so the match ignores case.
TEST_F(OlapCommand, EveryFailureIsOneLineOnStderrAndNoFile) {
    t.db().execute("insert into analitic (id, name, select_sql) values (77, 'Сломанный', 'select x from nowhere')");
    struct Case { QStringList arguments; int exit; QString says; };
    const QList<Case> cases{
        {{"olap", "1", "--rows", "Касса", "--out", "x.csv"}, 1, "В запросе нет поля «Касса»."},
        {{"olap", "1", "--measure", "sum:Операция", "--out", "x.csv"}, 1, "нельзя применить"},
        {{"olap", "1", "--measure", "median:Сумма", "--out", "x.csv"}, 2, "sum, count, avg"},
        {{"olap", "1", "--layout", "Нет такой", "--out", "x.csv"}, 1, "нет схемы «Нет такой»"},
        {{"olap", "55", "--out", "x.csv"}, 1, "Запрос 55 не найден"},
        {{"olap", "77", "--out", "x.csv"}, 1, "NOWHERE"},
        {{"olap", "1", "--out", "x.xls"}, 1, "нужен .xlsx, .ods или .csv"},
        {{"olap", "1"}, 2, "--out"},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        const qsizetype out = arguments.indexOf("--out");
        // Every --out is moved into the temporary directory, so the check that no file exists
        // looks where the file would have been written.
        if (out >= 0) arguments[out + 1] = dir.filePath(arguments[out + 1]);
        EXPECT_EQ(run(arguments), c.exit) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(error.contains(c.says, Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("x.csv")));
    }
}

// Values 0 to 127 crossed with themselves give n = a*128 + b, which runs from 0 to 16383: 16384
// distinct members. As columns, with a heading column and a total, that is more than the 16,384
// columns an XLSX sheet holds.
TEST_F(OlapCommand, ATableTooWideForASheetIsOneRussianLineAndNoFile) {
    t.db().execute("create table wide_rows (n integer)");
    t.db().execute("insert into wide_rows with recursive k (i) as (select 0 from rdb$database union all "
                   "select i + 1 from k where i < 127) select a.i * 128 + b.i from k a cross join k b");
    t.db().execute("insert into analitic (id, name, select_sql) values (78, 'Широкий', 'select n as \"Н\" from wide_rows')");
    for (const QString name : {"wide.xlsx", "wide.ods"}) {
        EXPECT_EQ(run({"olap", "78", "--columns", "Н", "--measure", "count:Н", "--out", dir.filePath(name)}), 1);
        EXPECT_TRUE(error.contains("не помещается")) << error.toStdString();
        EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(name)));
    }
    // Rows and columns swapped, it fits.
    EXPECT_EQ(run({"olap", "78", "--rows", "Н", "--measure", "count:Н", "--out", dir.filePath("tall.xlsx")}), 0)
        << error.toStdString();
    // As rows, the same 16384 members fit within a sheet's row limit.
    EXPECT_TRUE(written("tall.xlsx").startsWith("PK"));
}
