// Money in the exported cross-tables, to the kopeck: tav-cli writes the sums,
// minima and maxima of exact and floating columns to CSV, XLSX and ODS, and
// rows and columns swapped, and every cell and total that another program
// reads back must be what the database's own aggregate says.
#include "qtPrinting.h"
#include "runTool.h"
#include "testDatabase.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace tav;

namespace {

// Group "а" is written with and without trailing blanks: the database counts
// them as one group. The values mix 10,000 dimes, amounts whose double sums
// pick up binary noise, integers beyond 2^53 and the largest NUMERIC(15,2).
const QStringList fixture{
    "create table money_rows (g varchar(10), m varchar(10), n numeric(15,2), d numeric(18,4), b bigint, "
    "f double precision)",
    "insert into money_rows with recursive k (i) as (select 0 from rdb$database union all "
    "  select i + 1 from k where i < 99) "
    "select iif(mod(n, 3) = 0, 'а', iif(mod(n, 3) = 1, 'а ', 'б')), iif(mod(n, 2) = 0, 'x', 'y'), 0.10, "
    "  mod(n, 7) * 0.0001, n, mod(n, 1000) / 100.0e0 "
    "from (select a.i * 100 + b.i as n from k a cross join k b)",
    "insert into money_rows values ('б', 'x', 411406.69, 12345678.9012, 9007199254740993, 822813.38)",
    "insert into money_rows values ('б', 'x', 411406.69, -0.0001, -9007199254740993, 0.01)",
    "insert into money_rows values ('в', 'y', 9999999999999.99, 99999999.9999, 4611686018427387904, 1e6)",
    "insert into money_rows values ('в', 'y', -0.01, null, null, null)",
    "insert into money_rows values ('в  ', 'x', null, 0.0001, 9007199254740992, -0.01)",
};

const char* const query = "select g as \"Группа\", m as \"Месяц\", n as \"Сумма\", d as \"Доля\", b as \"Число\", "
                          "f as \"Плавающая\" from money_rows";

struct Measure {
    const char* tool;      // --measure
    const char* caption;   // its column heading
    const char* server;    // the same aggregate as the database computes it, as text
};
const Measure measures[] = {
    {"sum:Сумма", "Сумма (сумма)", "cast(sum(n) as varchar(40))"},
    {"min:Сумма", "Сумма (минимум)", "cast(min(n) as varchar(40))"},
    {"max:Сумма", "Сумма (максимум)", "cast(max(n) as varchar(40))"},
    {"sum:Доля", "Доля (сумма)", "cast(sum(d) as varchar(40))"},
    {"sum:Число", "Число (сумма)", "cast(sum(b) as varchar(40))"},
    {"min:Число", "Число (минимум)", "cast(min(b) as varchar(40))"},
    // A floating column's sum to the kopeck.
    {"sum:Плавающая", "Плавающая (сумма)", "cast(cast(sum(f) as numeric(18,2)) as varchar(40))"},
};

// A number's text without a sign before zero and without trailing zeros.
QString normalized(QString text) {
    text = text.trimmed();
    if (text.startsWith(u'+')) text.remove(0, 1);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text == u"-0" ? QStringLiteral("0") : text;
}

int significantDigits(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    while (digits.startsWith(u'0')) digits.remove(0, 1);
    while (digits.endsWith(u'0')) digits.chop(1);
    return int(digits.size());
}

struct Cell {
    bool number = false;
    QString text;
};
using Sheet = QList<QList<Cell>>;

// The files as the other readers see them, by path.
QMap<QString, Sheet> readSheets(const QStringList& paths) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(TAV_READ_SHEET_SCRIPT)} + paths);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "the other readers refused the files: " << python.readAllStandardError().toStdString();
        return {};
    }
    QMap<QString, Sheet> sheets;
    const QJsonObject files = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto file = files.begin(); file != files.end(); ++file) {
        Sheet& sheet = sheets[file.key()];
        for (const QJsonValue& row : file.value().toArray()) {
            QList<Cell> cells;
            for (const QJsonValue& cell : row.toArray())
                cells.append({cell.toObject().value("t").toString() == u"n", cell.toObject().value("v").toString()});
            sheet.append(cells);
        }
    }
    return sheets;
}

// The server's value of each aggregate for each pair of members, "Итого"
// standing for all members of a dimension.
using Truth = QMap<QString, QString>;   // "group|month|caption" -> text

struct MoneyExports : ::testing::Test {
    test::TestDatabase t{test::TestDatabase::Content::Schema};
    QTemporaryDir dir;
    QString error;

    void SetUp() override {
        for (const QString& ddl : fixture) t.db().execute(ddl);
        t.db().execute("insert into analitic (id, name, select_sql) values (1, 'Деньги', :SQL)", {{"SQL", query}});
    }

    Truth serverTruth() {
        Truth truth;
        const QString total = QStringLiteral("Итого");
        auto note = [&](const QString& key, const QVariant& value) {
            if (!value.isNull()) truth.insert(key, value.toString());
        };
        for (const Measure& m : measures) {
            const QString value = QString::fromUtf8(m.server);
            for (const QVariantList& r : t.db().select("select g, m, " + value + " from money_rows group by g, m"))
                note(r[0].toString().trimmed() + '|' + r[1].toString() + '|' + m.caption, r[2]);
            for (const QVariantList& r : t.db().select("select g, " + value + " from money_rows group by g"))
                note(r[0].toString().trimmed() + '|' + total + '|' + m.caption, r[1]);
            for (const QVariantList& r : t.db().select("select m, " + value + " from money_rows group by m"))
                note(total + '|' + r[0].toString() + '|' + m.caption, r[1]);
            note(total + '|' + total + '|' + m.caption, t.db().selectValue("select " + value + " from money_rows"));
        }
        return truth;
    }

    int run(const QStringList& arguments) { return test::runTool(t, arguments, error); }
};

// The cells of a table whose headings are: one row dimension, one column
// dimension above the measures; spanned headings carry on to the right.
// `typed`: the reader tells numbers from texts, and every value is a number.
Truth cellsOf(const Sheet& sheet, bool groupsOnRows, bool typed) {
    Truth cells;
    if (sheet.size() < 3) return cells;
    QList<Cell> members = sheet[0], captions = sheet[1];
    for (qsizetype c = 1; c < members.size(); ++c)
        if (members[c].text.isEmpty()) members[c].text = members[c - 1].text;
    for (qsizetype r = 2; r < sheet.size(); ++r) {
        const QString rowMember = sheet[r].value(0).text;
        for (qsizetype c = 1; c < sheet[r].size(); ++c) {
            const Cell& cell = sheet[r][c];
            if (cell.text.isEmpty()) continue;
            EXPECT_TRUE(cell.number || !typed) << "a text among the values: " << cell.text.toStdString();
            const QString group = groupsOnRows ? rowMember : members.value(c).text;
            const QString month = groupsOnRows ? members.value(c).text : rowMember;
            const QString key = group + '|' + month + '|' + captions.value(c).text;
            EXPECT_FALSE(cells.contains(key)) << "twice: " << key.toStdString();
            cells.insert(key, cell.text);
        }
    }
    return cells;
}

} // namespace

TEST_F(MoneyExports, EveryCellAndTotalIsTheDatabasesOwnAggregateInEveryFormatEitherWayRound) {
    const Truth truth = serverTruth();
    ASSERT_EQ(truth.value("Итого|Итого|Сумма (сумма)"), "10000000823813.36");   // the fixture is what it says
    QStringList measureArguments;
    for (const Measure& m : measures) measureArguments << "--measure" << QString::fromUtf8(m.tool);

    // Each format one way round; the totals the other way round too (they
    // come out of one computation whatever the format).
    struct Export { QString file; bool groupsOnRows; };
    const QList<Export> exports{{dir.filePath("groups.csv"), true}, {dir.filePath("groups.xlsx"), true},
                                {dir.filePath("groups.ods"), true}, {dir.filePath("months.csv"), false}};
    for (const Export& e : exports) {
        const QString rows = e.groupsOnRows ? "Группа" : "Месяц", columns = e.groupsOnRows ? "Месяц" : "Группа";
        ASSERT_EQ(run(QStringList{"olap", "1", "--rows", rows, "--columns", columns, "--out", e.file} + measureArguments),
                  0)
            << error.toStdString();
    }
    QStringList files;
    for (const Export& e : exports) files.append(e.file);
    const QMap<QString, Sheet> sheets = readSheets(files);
    for (const Export& e : exports) {
        SCOPED_TRACE(QFileInfo(e.file).fileName().toStdString());
        const Truth cells = cellsOf(sheets.value(e.file), e.groupsOnRows, !e.file.endsWith(".csv"));
        EXPECT_EQ(QStringList(cells.keys()), QStringList(truth.keys()));
        for (auto it = truth.begin(); it != truth.end(); ++it) {
            const QString got = cells.value(it.key()), expected = it.value();
            if (e.file.endsWith(".xlsx") && significantDigits(expected) > 15) {
                // A spreadsheet's number is a double: the nearest one to the exact value.
                EXPECT_EQ(got.toDouble(), expected.toDouble())
                    << it.key().toStdString() << ": " << got.toStdString() << " for " << expected.toStdString();
            } else {
                EXPECT_EQ(normalized(got), normalized(expected)) << it.key().toStdString() << ": " << got.toStdString();
            }
        }
    }
}
