// Stored reports: the menus' order and rights, loading with and without the
// copies column, the designer's save paths, and report queries that cannot
// change data.
#include "report.h"
#include "reportData.h"
#include "reportStorage.h"
#include "reportsFixture.h"
#include "templateXml.h"
#include "testDatabase.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "qtPrinting.h"

namespace tav::report {
namespace {

using namespace test;
using tav::test::TestDatabase;

// The %1 placeholder takes an extra column definition: the fixture splices in ", COPIES integer"
// and the test without a copies column passes an empty string, so one statement gives both table
// layouts.
const char* const table = "create table IBE$REPORTS (IBE$REPORT_ID integer not null primary key, "
                          "IBE$REPORT_PARENT_ID integer default 0, IBE$REPORT_NAME varchar(100), "
                          "IBE$REPORT_SOURCE blob sub_type binary, IBE$REPORT_RIGHTS varchar(250)%1)";

// Both the template title and its only text object carry the given title, so after a load
// `design().title` shows which stored row was read.
QByteArray templateTitled(const QString& title) {
    ReportTemplate t;
    t.title = title;
    t.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 10,
                        {textObject(QStringLiteral("Memo1"), QRectF(0, 0, 100, 8), title)}));
    return saveTemplate(t);
}

// Rights default to a null QVariant, so rows stored without them carry no rights text; the source
// may be null or an empty byte array, and the fixture stores one of each.
void store(Database& db, int id, int group, const QString& name, const QVariant& source, const QVariant& rights = {}) {
    db.execute(QStringLiteral("insert into ibe$reports (ibe$report_id, ibe$report_parent_id, ibe$report_name, "
                              "ibe$report_source, ibe$report_rights) values (:id, :g, :n, :s, :r)"),
               {{"id", id}, {"g", group}, {"n", name}, {"s", source}, {"r", rights}});
}

// Each separator is written as "-", so an expected list shows where a separator sits among the
// report items.
QStringList captions(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

struct StorageTest : ::testing::Test {
    // Select is granted both to the role and to the user directly, so that user can read the table
    // with or without the role; only the rights text of the rows decides what the two role cases
    // below see.
    TestDatabase t{{QString::fromLatin1(table).arg(QStringLiteral(", COPIES integer")), "create role kassir",
                    "grant kassir to ivanov", "grant select on ibe$reports to role kassir",
                    "grant select on ibe$reports to ivanov"}};
    // Rows 1 to 4, 6 and 7 have parent 0 and row 5 has parent 5. Row 3 lists two rights names, row
    // 4 one other name, row 6 has no source and row 7 an empty one.
    StorageTest() {
        store(t.db(), 1, 0, QStringLiteral("Список"), templateTitled(QStringLiteral("Список")));
        store(t.db(), 2, 0, QStringLiteral("Акт"), templateTitled(QStringLiteral("Акт")));
        store(t.db(), 3, 0, QStringLiteral("Бланк"), templateTitled(QStringLiteral("Бланк")), QStringLiteral("Buhgalter, Kassir"));
        store(t.db(), 4, 0, QStringLiteral("Секретный"), templateTitled(QStringLiteral("Секретный")), QStringLiteral("DIRECTOR"));
        store(t.db(), 5, 5, QStringLiteral("Личный"), templateTitled(QStringLiteral("Личный")));
        store(t.db(), 6, 0, QStringLiteral("Без шаблона"), QVariant());
        store(t.db(), 7, 0, QStringLiteral("Пустой"), QByteArray(""));
    }
};

// The menu's tag picks the group by parent id. The separator added first ends up last, so the
// reports go above what the menu already held, sorted by name. Row 6 (null source) is left out
// while row 7 (empty source) is listed.
TEST_F(StorageTest, MenusListTheGroupInNameOrderAboveWhatTheyHeld) {
    QMenu menu;
    setTag(&menu, 0);
    menu.addSeparator();
    QList<int> clicked;
    BuildReportsMenu(&menu, t.db(), [&](QAction* item) { clicked << tagOf(item); });
    EXPECT_EQ(captions(menu), QStringList({"Акт", "Бланк", "Пустой", "Секретный", "Список", "-"}));   // SYSDBA sees all
    // The first item is "Акт", row 2; triggering it hands its action to the callback, whose tag is
    // the report id.
    menu.actions().first()->trigger();
    EXPECT_EQ(clicked, QList<int>{2});
    // The status tip repeats the stored name.
    EXPECT_EQ(menu.actions().first()->statusTip(), QStringLiteral("Акт"));
    QMenu personal;
    // Tag 5 selects only the row whose parent id is 5.
    setTag(&personal, 5);
    BuildReportsMenu(&personal, t.db(), [](QAction*) {});
    EXPECT_EQ(captions(personal), QStringList{"Личный"});
}

// Both cases connect as the user granted the role. With the role, row 3 appears although its
// rights text spells the role in other letter case. Without it, only rows with no rights text
// remain, and row 4 appears in neither.
TEST_F(StorageTest, MenusListOnlyTheReportsOfTheRole) {
    struct Case {
        QString user, role;
        QStringList items;
    } const cases[] = {
        {"IVANOV", "KASSIR", {"Акт", "Бланк", "Пустой", "Список"}},   // the rights text holds the role in another case
        {"IVANOV", "", {"Акт", "Пустой", "Список"}},
    };
    for (const Case& c : cases) {
        Database db;
        // The fixture's database is reopened under another user and role, so the rights filtering
        // runs against the same rows.
        db.open({.database = t.params().database, .user = c.user, .role = c.role});
        QMenu menu;
        setTag(&menu, 0);
        BuildReportsMenu(&menu, db, [](QAction*) {});
        EXPECT_EQ(captions(menu), c.items) << c.user.toStdString();
    }
}

// The stored name becomes fileName, the id becomes tag, and the copies column becomes copies.
TEST_F(StorageTest, LoadsTheTemplateNameIdAndCopies) {
    t.db().execute(QStringLiteral("update ibe$reports set copies = 2 where ibe$report_id = 2"));
    Report report;
    LoadReport(2, t.db(), report, false);
    EXPECT_EQ(report.design().title, QStringLiteral("Акт"));
    EXPECT_EQ(report.fileName, QStringLiteral("Акт"));
    EXPECT_EQ(report.tag, 2);
    EXPECT_EQ(report.copies, 2);
    // Empty, missing and absent templates give an empty report.
    for (int id : {6, 7, 123}) {
        LoadReport(id, t.db(), report, false);
        EXPECT_TRUE(report.design().isEmpty()) << id;
        EXPECT_EQ(report.tag, id);
        EXPECT_EQ(report.copies, 1);
    }
    // The last load, id 123, found no row, so no name is set.
    EXPECT_EQ(report.fileName, QString());
    // An empty design still prepares to exactly one page.
    EXPECT_EQ(report.prepare().pages.size(), 1);   // an empty report previews as one empty page
}

// Copies is set to 3 before the load; the expected 1 shows that a load without the column
// overwrites the caller's value with the template's count.
TEST(Storage, WithoutACopiesColumnTheTemplatesCountStays) {
    TestDatabase t{{QString::fromLatin1(table).arg(QString())}};
    store(t.db(), 1, 0, QStringLiteral("Акт"), templateTitled(QStringLiteral("Акт")));
    Report report;
    report.copies = 3;
    LoadReport(1, t.db(), report, false);
    EXPECT_EQ(report.copies, 1);   // what the loaded template gives
}

// Scripted replies for the save dialogs. The file callback records "file" and returns `file`,
// where an empty name acts as a cancel. The question callback records the question text and
// returns `yes`.
struct Answers {
    QString file;
    bool yes = true;
    QStringList asked;
    SaveReportUi ui() {
        return {[this](QWidget*) { asked << QStringLiteral("file"); return file; },
                [this](QWidget*, const QString& q) { asked << q; return yes; }};
    }
};

TEST_F(StorageTest, SavesToTheRecordAfterTheQuestionOrToAFile) {
    Report report;
    LoadReport(2, t.db(), report, false);
    ReportTemplate changed = report.design();
    changed.title = QStringLiteral("Акт, исправленный");
    report.setDesign(changed);

    // An empty file name and a "no" answer: the save to the record is declined, so it returns
    // false and the report stays modified.
    Answers no{{}, false};
    EXPECT_FALSE(SaveReport(t.db(), report, false, no.ui()));
    // The question names the record's id and its stored name.
    EXPECT_EQ(no.asked, QStringList{"Сохранить отчет в базе c номером 2 и именем \"Акт\"?"});
    EXPECT_TRUE(report.modified);

    Answers yes;
    // Answering yes writes the record and clears the modified flag.
    EXPECT_TRUE(SaveReport(t.db(), report, false, yes.ui()));
    EXPECT_FALSE(report.modified);
    // A second connection reading the change shows that the save was committed, not left in an
    // open transaction.
    auto other = t.connectAgain();   // committed: another connection sees it
    Report again;
    LoadReport(2, *other, again, false);
    EXPECT_EQ(again.design(), changed);

    QTemporaryDir dir;
    Answers file{dir.filePath(QStringLiteral("акт.fr3"))};
    // Save-as asks only for a file name and never the question. It is expected to return false
    // even though the file is written with the changed template.
    EXPECT_FALSE(SaveReport(t.db(), report, true, file.ui()));   // save-as goes to a file
    EXPECT_EQ(file.asked, QStringList{"file"});
    QFile written(file.file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(loadTemplate(written.readAll()), changed);

    // A report not loaded from the database goes straight to the file dialog. Cancelling there
    // returns false without asking the question.
    Report fresh;   // not from the database: a file, even without save-as
    Answers cancelled;
    EXPECT_FALSE(SaveReport(t.db(), fresh, false, cancelled.ui()));
    EXPECT_EQ(cancelled.asked, QStringList{"file"});
    // The filter shows the ".fr3" extension under a Russian caption.
    EXPECT_EQ(qtFileFilter(reportFileFilter()), QStringLiteral("Файлы отчетов (*.fr3)"));
}

// Whether the report queries read in a read-only transaction of the connection.
bool readsAreReadOnly(Database& db) {
    // The query reads the read-only flag of the current transaction through the same data path
    // that report queries use. It has no parameters, so the callback returns null for any name.
    DatabaseReportData data(db);
    const QueryRows rows = data.run({QStringLiteral("Q"), QStringLiteral("select mon$read_only from mon$transactions "
                                                                         "where mon$transaction_id = current_transaction")},
                                    [](const QString&) { return QVariant(); });
    // `value(0)` on a missing row or column gives an invalid QVariant, whose toInt is 0, so an
    // empty result counts as not read-only.
    return rows.rows.value(0).value(0).toInt() == 1;
}

TEST_F(StorageTest, ReportQueriesThatAreNoSelectsAreRefused) {
    // Both statements return rows through "returning" like a select, yet they write data.
    const QString writes[] = {
        QStringLiteral("insert into ibe$reports (ibe$report_id) values (99) returning ibe$report_id"),
        QStringLiteral("update ibe$reports set ibe$report_name = 'x' returning ibe$report_id"),
    };
    for (const QString& sql : writes) {
        Report report;
        report.setDatabase(&t.db());
        ReportTemplate tpl;
        tpl.queries.append({QStringLiteral("Q"), sql});
        report.setDesign(tpl);
        EXPECT_THROW(report.prepare(), ReportError) << sql.toStdString();
    }
    // Zero rows with id 99 or name 'x' shows that neither statement ran before the refusal.
    EXPECT_EQ(t.db().selectValue(QStringLiteral("select count(*) from ibe$reports where ibe$report_id = 99 "
                                                 "or ibe$report_name = 'x'")).toInt(), 0);
}

// A select that writes (a block or a selectable procedure) is stopped by the
// read-only transaction in which the connection reads.
TEST_F(StorageTest, ReportQueriesReadInAReadOnlyTransaction) {
    // Without a read-only transaction, the check below would not show what stops the block's
    // insert.
    ASSERT_TRUE(readsAreReadOnly(t.db()));
    Report report;
    report.setDatabase(&t.db());
    ReportTemplate tpl;
    // The block passes as a row-returning query: it suspends one row after inserting id 98.
    tpl.queries.append({QStringLiteral("Q"), QStringLiteral("execute block returns (n integer) as begin insert into "
                                                            "ibe$reports (ibe$report_id) values (98); n = 1; suspend; end")});
    report.setDesign(tpl);
    EXPECT_THROW(report.prepare(), ReportError);
    EXPECT_EQ(t.db().selectValue(QStringLiteral("select count(*) from ibe$reports where ibe$report_id = 98")).toInt(), 0);
}

// Generators live outside transactions: a report query that draws or resets one is
// refused before it runs, and says which query it is.
TEST(Storage, AReportQueryThatWouldMoveAGeneratorIsRefused) {
    // Restarting with 41 gives the generator a known value to check afterwards.
    TestDatabase t({"create sequence GEN_MEMBER_ID", "alter sequence GEN_MEMBER_ID restart with 41"});
    Report report;
    report.setDatabase(&t.db());
    ReportTemplate tpl;
    // The inner `gen_id(..., 0)` reads 41 and the outer call adds -41, so running this query would
    // reset the generator to 0.
    tpl.queries.append({QStringLiteral("Сброс"), QStringLiteral("select gen_id(gen_member_id, -gen_id(gen_member_id, 0)) "
                                                                 "as N from rdb$database")});
    // The text object reads the query's column, so preparing the report would need the query to
    // run.
    tpl.bands.append(band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 10,
                          {textObject(QStringLiteral("Memo1"), QRectF(0, 0, 100, 8), QStringLiteral("[Сброс.\"N\"]"))}));
    report.setDesign(tpl);
    try {
        report.prepare();
        ADD_FAILURE() << "the report ran";
    } catch (const ReportError& e) {
        // The message names the query «Сброс» and the function it may not use.
        EXPECT_EQ(e.text, QStringLiteral("Запрос «Сброс» отчета: сохраненный запрос не может брать значения "
                                         "генераторов (GEN_ID)."));
    }
    // The value is still 41, so the query was refused before it ran, not rolled back afterwards.
    EXPECT_EQ(t.db().selectValue(QStringLiteral("select gen_id(gen_member_id, 0) from rdb$database")).toLongLong(), 41);
}

} // namespace
} // namespace tav::report
