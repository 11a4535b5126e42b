// The persons' payment totals against the sums over the payments that they
// stand for: after every kind of change, in a database made before them, and
// with two cashiers posting for one person at once.
#include "database.h"
#include "memberTotals.h"
#include "testDatabase.h"
#include "transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;

namespace {

// A balance as text to the kopeck, "NULL" for none.
QString kopecks(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// Each person's balances, "ID: dues / electricity", as a statement giving
// "id, dues, electricity" as texts reads them.
QStringList balances(Database& db, const char* sql) {
    QStringList found;
    for (const QVariantList& r : db.select(QString::fromUtf8(sql)))
        found.append(QStringLiteral("%1: %2 / %3").arg(r[0].toString(), kopecks(r[1]), kopecks(r[2])));
    return found;
}

// As the totals give them.
QStringList totals(Database& db) {
    return balances(db,
                    "select m.id,"
                    " (select cast(iif(sum(t.dues_count) > 0, sum(t.dues), null) as varchar(30))"
                    "  from member_totals t where t.member_id = m.id),"
                    " (select cast(iif(sum(t.electricity_count) > 0, sum(t.electricity), null) as varchar(30))"
                    "  from member_totals t where t.member_id = m.id)"
                    " from member m order by m.id");
}

// As the sums over every payment give them, rounded to the kopeck.
QStringList sums(Database& db) {
    return balances(db,
                    "select m.id,"
                    " (select cast(cast(sum(amount) as numeric(18,2)) as varchar(30)) from pay"
                    "  where member_id = m.id and kind <> 2),"
                    " (select cast(cast(sum(amount) as numeric(18,2)) as varchar(30)) from pay"
                    "  where member_id = m.id and kind = 2)"
                    " from member m order by m.id");
}

void runAll(Database& db, const QStringList& statements) {
    WriteTransaction write(db);
    for (const QString& sql : statements) db.execute(sql);
    write.commit();
}

// `count` payments of `amount` and `kind` for the person, a minute apart from `first`.
QString payments(int member, int count, const QString& amount, const QString& kind, const QString& first) {
    return QStringLiteral("insert into pay (member_id, stamp, amount, kind)"
                          " with recursive n (i) as (select 0 from rdb$database"
                          "  union all select i + 1 from n where i < %2 - 1)"
                          " select %1, dateadd(i minute to timestamp '%5'), %3, %4 from n")
        .arg(member)
        .arg(count)
        .arg(amount, kind, first);
}

// 820.50 as a floating product makes, a hair below: 820.4999999999999.
const QString reading = QStringLiteral("150 * cast(5.47 as double precision)");

const QStringList persons = {"insert into member (id, f) values (1, 'Иванов')",
                             "insert into member (id, f) values (2, 'Петрова')",
                             "insert into member (id, f) values (3, 'Сидоров')"};

} // namespace

// Every change of a payment, each in a transaction of its own: the totals
// equal the sums after each, to the kopeck, NULL where a person has no
// payment of the kind.
TEST(MemberTotals, EqualTheSumsOverThePaymentsAfterEveryChange) {
    TestDatabase t{TestDatabase::Content::Schema};
    Database& db = t.db();
    runAll(db, persons);
    EXPECT_EQ(totals(db), QStringList({"1: NULL / NULL", "2: NULL / NULL", "3: NULL / NULL"}));

    struct Step {
        QString sql;
        QStringList expected;   // empty: the sums are the only check
    };
    const Step steps[] = {
        {"insert into pay (member_id, stamp, amount, kind) values (1, '2026-01-01 10:00', 1500, 1)",
         {"1: 1500.00 / NULL", "2: NULL / NULL", "3: NULL / NULL"}},
        {"insert into pay (member_id, stamp, amount, kind) values (1, '2026-01-02 10:00', 820.5, 2)",
         {"1: 1500.00 / 820.50", "2: NULL / NULL", "3: NULL / NULL"}},
        // A kind that PAYKIND does not list is dues; no kind and no amount count nowhere.
        {"insert into pay (member_id, stamp, amount, kind) values (1, '2026-01-03 10:00', -200.25, 77)",
         {"1: 1299.75 / 820.50", "2: NULL / NULL", "3: NULL / NULL"}},
        {"insert into pay (member_id, stamp, amount, kind) values (2, '2026-01-03 10:00', 300, null)",
         {"1: 1299.75 / 820.50", "2: NULL / NULL", "3: NULL / NULL"}},
        {"insert into pay (member_id, stamp, amount, kind) values (2, '2026-01-04 10:00', null, 1)",
         {"1: 1299.75 / 820.50", "2: NULL / NULL", "3: NULL / NULL"}},
        // A kopeck a thousand times: the floating sum is 9.99999999999983.
        {payments(3, 1000, "0.01", "1", "2026-02-01 00:00"),
         {"1: 1299.75 / 820.50", "2: NULL / NULL", "3: 10.00 / NULL"}},
        {payments(3, 300, reading, "2", "2026-03-01 00:00"),
         {"1: 1299.75 / 820.50", "2: NULL / NULL", "3: 10.00 / 246150.00"}},
        // The largest amount the program takes, either way, and a charge settled by a payment.
        {payments(2, 50, "99999999.99", "3", "2026-04-01 00:00"), {}},
        {payments(2, 49, "-99999999.99", "3", "2026-05-01 00:00"),
         {"1: 1299.75 / 820.50", "2: 99999999.99 / NULL", "3: 10.00 / 246150.00"}},
        {"insert into pay (member_id, stamp, amount, kind) values (1, '2026-01-05 10:00', -1500, 1)",
         {"1: -200.25 / 820.50", "2: 99999999.99 / NULL", "3: 10.00 / 246150.00"}},
        // Moved to another person, to another kind, to no kind and back, a new amount.
        {"update pay set member_id = 2 where member_id = 1 and stamp = '2026-01-02 10:00'",
         {"1: -200.25 / NULL", "2: 99999999.99 / 820.50", "3: 10.00 / 246150.00"}},
        {"update pay set kind = 2 where member_id = 1 and stamp = '2026-01-03 10:00'",
         {"1: 0.00 / -200.25", "2: 99999999.99 / 820.50", "3: 10.00 / 246150.00"}},
        {"update pay set kind = null where member_id = 2 and stamp = '2026-01-02 10:00'",
         {"1: 0.00 / -200.25", "2: 99999999.99 / NULL", "3: 10.00 / 246150.00"}},
        {"update pay set kind = 2 where member_id = 2 and stamp = '2026-01-03 10:00'",
         {"1: 0.00 / -200.25", "2: 99999999.99 / 300.00", "3: 10.00 / 246150.00"}},
        {"update pay set amount = 0.01 where member_id = 2 and stamp = '2026-01-04 10:00'",
         {"1: 0.00 / -200.25", "2: 100000000.00 / 300.00", "3: 10.00 / 246150.00"}},
        {"update pay set member_id = 3, kind = 1, amount = amount * 2 where member_id = 2 and kind = 2",
         {"1: 0.00 / -200.25", "2: 100000000.00 / NULL", "3: 610.00 / 246150.00"}},
        {"update pay set doc = 'ПКО 1', info = 'без изменений сумм' where member_id = 3", {}},
        // A person renumbered takes the payments and their totals along.
        {"update member set id = 4 where id = 1", {}},
        // Deleted down to nothing: NULL again, not 0.
        {"delete from pay where member_id = 4 and kind = 2",
         {"2: 100000000.00 / NULL", "3: 610.00 / 246150.00", "4: 0.00 / NULL"}},
        {"delete from pay where member_id = 4",
         {"2: 100000000.00 / NULL", "3: 610.00 / 246150.00", "4: NULL / NULL"}},
        {"delete from pay where member_id = 3 and stamp < '2026-03-01'",
         {"2: 100000000.00 / NULL", "3: NULL / 246150.00", "4: NULL / NULL"}},
        {"delete from pay", {"2: NULL / NULL", "3: NULL / NULL", "4: NULL / NULL"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sql.toStdString());
        runAll(db, {step.sql});
        EXPECT_EQ(totals(db), sums(db));
        if (!step.expected.isEmpty()) {
            EXPECT_EQ(totals(db), step.expected);
        }
    }
}

// Changes inside one transaction, one undone: what a reader sees is what the
// sums give, before and after the commit.
TEST(MemberTotals, FollowTheTransactionAndItsUndoing) {
    TestDatabase t{TestDatabase::Content::Schema};
    Database& db = t.db();
    runAll(db, persons);
    {
        WriteTransaction write(db);
        db.execute(payments(1, 20, "5556", "1", "2026-01-01 00:00"));
        db.execute("update pay set kind = 2 where member_id = 1 and stamp < '2026-01-01 00:05'");
        EXPECT_EQ(totals(db), sums(db));
        EXPECT_EQ(totals(db).first(), "1: 83340.00 / 27780.00");
    }   // rolled back
    EXPECT_EQ(totals(db).first(), "1: NULL / NULL");
    runAll(db, {payments(1, 3, "100", "1", "2026-01-01 00:00")});
    EXPECT_THROW(runAll(db, {payments(1, 1, "1", "1", "2026-01-02 00:00"),
                             "insert into pay (member_id, stamp, amount) values (1, '2026-01-01 00:00', 1)"}),
                 DbError);   // the second payment at the same time fails and takes the first along
    EXPECT_EQ(totals(db).first(), "1: 300.00 / NULL");
    // An amount beyond what the totals can hold to the kopeck (some 92 thousand billion) is refused.
    EXPECT_THROW(runAll(db, {payments(1, 1, "1e17", "1", "2026-01-03 00:00")}), DbError);
    EXPECT_EQ(totals(db).first(), "1: 300.00 / NULL");
    EXPECT_EQ(totals(db), sums(db));
}

// Each post folds the rows that earlier posts left into the person's one
// row, so reading the totals stays as cheap as the person's history grows.
TEST(MemberTotals, APersonKeepsAHandfulOfRowsHoweverManyPosts) {
    TestDatabase t{TestDatabase::Content::Schema};
    Database& db = t.db();
    runAll(db, persons);
    for (int i = 0; i < 60; ++i)
        runAll(db, {QStringLiteral("insert into pay (member_id, stamp, amount, kind) values (1, dateadd(%1 minute to "
                                   "timestamp '2026-01-01 00:00'), 10, %2)")
                        .arg(i)
                        .arg(1 + i % 2)});
    EXPECT_LE(db.selectValue("select count(*) from member_totals where member_id = 1").toInt(), 2);
    EXPECT_EQ(totals(db).first(), "1: 300.00 / 300.00");
}

// A database made before the totals: the schema alone, with payments, brought
// up to date by the database tool; running it again changes nothing.
TEST(MemberTotalsInstall, TheDatabaseToolAddsThemToAnOlderDatabaseFilledFromItsPayments) {
    TestDatabase old{TestDatabase::Content::SchemaScript};
    ASSERT_FALSE(hasMemberTotals(old.db()));
    runAll(old.db(), persons);
    runAll(old.db(), {payments(1, 1000, "0.01", "1", "2026-01-01 00:00"), payments(1, 7, reading, "2", "2026-02-01 00:00"),
                      payments(2, 3, "-5556", "4", "2026-01-01 00:00"), payments(2, 2, "300", "null", "2026-02-01 00:00")});
    old.db().close();
    const QString binDir = QFileInfo("/proc/self/exe").canonicalPath();
    for (int run = 0; run < 2; ++run) {
        QProcess tool;
        tool.start(QDir(binDir).filePath("tav-mkdb"), {"--upgrade", old.params().database});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        Database db;
        db.open(old.params());
        EXPECT_EQ(totals(db), QStringList({"1: 10.00 / 5743.50", "2: -16668.00 / NULL", "3: NULL / NULL"}));
        EXPECT_EQ(totals(db), sums(db));
        runAll(db, {"update pay set member_id = 3 where member_id = 2 and kind = 4 and stamp = '2026-01-01 00:00'"});
        EXPECT_EQ(totals(db), sums(db));
        runAll(db, {"update pay set member_id = 2 where member_id = 3"});
    }
}

namespace {

struct ServerMemberTotals : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Database> first, second;
    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(TestDatabase::Content::Schema, server);
        runAll(t->db(), persons);
        first = t->connectAgain();
        second = t->connectAgain();
    }
};

QString payment(int minute, int amount, int kind) {
    return QStringLiteral("insert into pay (member_id, stamp, amount, kind) values (1, dateadd(%1 minute to "
                          "timestamp '2026-01-01 00:00'), %2, %3)")
        .arg(minute)
        .arg(amount)
        .arg(kind);
}

} // namespace

// Two cashiers post for one person with their transactions open at the same
// time, committing in either order and now and then undoing one: no post
// fails for the other's, and the totals are the sums of what was committed.
TEST_F(ServerMemberTotals, TwoCashiersPostingForOnePersonAtOnce) {
    int minute = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        auto a = std::make_unique<WriteTransaction>(*first);
        first->execute(payment(minute++, 100 + round, 1 + round % 2));
        auto b = std::make_unique<WriteTransaction>(*second);
        ASSERT_NO_THROW(second->execute(payment(minute++, 1000 + round, 2 - round % 2)));
        ASSERT_NO_THROW(first->execute(payment(minute++, 7, 3)));
        if (round % 3 == 0) {
            b->commit();
            a->commit();
        } else if (round % 3 == 1) {
            a->commit();
            b->commit();
        } else {
            a->commit();
            b.reset();   // undone
        }
    }
    EXPECT_EQ(totals(t->db()), sums(t->db()));
    // The first cashier's 100 + r of kinds 1 and 2 in turns and 7 of kind 3 every
    // round; the second's 1000 + r of kinds 2 and 1 in turns, but every third undone.
    EXPECT_EQ(totals(t->db()).first(), "1: 9588.00 / 9432.00");
    // The next post folds what the cashiers left.
    runAll(t->db(), {payment(minute++, 0, 1)});
    EXPECT_LE(t->db().selectValue("select count(*) from member_totals where member_id = 1").toInt(), 2);
    EXPECT_EQ(totals(t->db()), sums(t->db()));
}
