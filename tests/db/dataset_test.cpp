/*
 * Tests the data layer's Dataset against a throwaway database: filtered and ordered reading,
 * appending, editing, deleting and cancelling rows, a detail dataset that follows its master, and
 * reading long lists in batches. The fixture wires three datasets over one connection. The members
 * dataset is the master, with a generator key, a client default and a required field. The payments
 * dataset is its detail, with a lookup into the kinds dataset, which is opened first so the lookup
 * has rows to resolve. The last tests need a Qt event loop, because rows read in the background
 * and a delayed detail arrive only through queued work.
 */
#include "dataset.h"
#include "testDatabase.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

// The trigger fills upper_f on the server, so only a re-read after a post can show it. The
// generator starts at 10, so the first key drawn for a new member is 11.
const QStringList schema = {
    "create table member (id integer not null primary key, f varchar(30), i varchar(30),"
    " check_info smallint, comment blob sub_type 1, photo blob sub_type 0, upper_f varchar(30))",
    "create generator gen_member_id",
    "create table kind (id smallint not null primary key, name varchar(50))",
    "create table pay (member_id integer not null references member (id), stamp timestamp not null,"
    " amount double precision, kind smallint, old_counter integer, primary key (member_id, stamp))",
    // A value the database supplies: the refresh after a post must bring it.
    "create trigger member_bu for member before insert or update as begin new.upper_f = upper(new.f); end",
    "insert into kind values (1, 'Членские')",
    "insert into kind values (2, 'Электроэнергия')",
    "insert into member (id, f, i, check_info) values (1, 'Иванов', 'Иван', 1)",
    "insert into member (id, f, i, check_info) values (2, 'Петрова', 'Анна', 0)",
    "insert into member (id, f, i, check_info) values (3, 'Сидоров', 'Олег', 1)",
    "insert into pay values (1, '2026-01-01 10:00', 100, 1, null)",
    "insert into pay values (1, '2026-02-01 10:00', 250.5, 2, null)",
    "insert into pay values (3, '2026-02-01 10:00', 70, 1, null)",
    "set generator gen_member_id to 10",
};

// Statements come in the order select, insert, update, delete, refresh. The update and delete find
// the row by :OLD_ID, which is what lets an edit change the key itself. Only the update writes
// photo, so a posted edit must send the stored photo back unchanged. The refresh repeats the
// list's computed balans column, so one re-read row matches the rows around it.
Dataset::Statements memberStatements() {
    return {"select m.*, (select sum(amount) from pay where member_id = m.id) balans from member m order by f",
            "insert into member (id, f, i, check_info, comment) values (:ID, :F, :I, :CHECK_INFO, :COMMENT)",
            "update member set id = :ID, f = :F, i = :I, check_info = :CHECK_INFO, comment = :COMMENT,"
            " photo = :PHOTO where id = :OLD_ID",
            "delete from member where id = :OLD_ID",
            "select m.*, (select sum(amount) from pay where member_id = m.id) balans from member m"
            " where m.id = :OLD_ID"};
}

// The detail select's :MAS_ID takes its value from the master's current row. :NEW_OLD_COUNTER
// writes the current value of the OLD_COUNTER column; without the prefix that name would read as
// the old value of a column named COUNTER.
Dataset::Statements payStatements() {
    return {"select * from pay where member_id = :MAS_ID order by stamp",
            "insert into pay values (:MEMBER_ID, :STAMP, :AMOUNT, :KIND, :NEW_OLD_COUNTER)",
            "update pay set stamp = :STAMP, amount = :AMOUNT, kind = :KIND"
            " where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP",
            "delete from pay where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP",
            "select * from pay where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP"};
}

// Every test gets a fresh database from the schema, with the three datasets built on the same
// connection.
struct Fixture : ::testing::Test {
    TestDatabase t{schema};
    Dataset members{t.db(), "fdsMember"};
    Dataset pays{t.db(), "fdsPaym"};
    Dataset kinds{t.db(), "fdsPaykindList"};

    void SetUp() override {
        members.setStatements(memberStatements());
        members.setGenerator("GEN_MEMBER_ID", "ID");
        members.field("CHECK_INFO").clientDefault = 1;
        members.field("F").required = true;
        pays.setStatements(payStatements());
        pays.setMaster(&members);
        // Only a select is given, because the kinds list is read and never written.
        kinds.setStatements({.select = "select id, name from kind"});
        // PAYNAME shows the NAME of the kinds row whose ID equals the payment's KIND. Setting
        // PAYNAME goes the other way and stores that row's ID in KIND.
        pays.addLookup("PAYNAME", "KIND", &kinds, "ID", "NAME", "Платеж");
        // The lookup source is opened here so its rows are ready before the payments dataset
        // opens.
        kinds.open();
    }
    // The row index where the field first holds the value, as locate reports it.
    int rowOf(Dataset& d, const QString& field, const QVariant& v) { return d.locate(field, v); }
};

} // namespace

using DatasetTest = Fixture;

// With only the enabled check_info = 1 condition, members 1 and 3 remain, in surname order. Adding
// the letter condition leaves only the member whose surname starts with the letter. The parameter
// is set as letter in lower case, while the condition's text writes :LETTER.
TEST_F(DatasetTest, ConditionsNarrowTheListAndKeepItsOrder) {
    members.addCondition("Актуальные", "check_info = 1", true);
    members.addCondition("Буква", "f starting with :LETTER");
    members.setParam("letter", "С");
    members.open();
    EXPECT_EQ(members.rowCount(), 2);
    EXPECT_EQ(members.value(0, "F").toString(), "Иванов");   // order by f kept
    members.setConditionEnabled("Буква", true);
    // Enabling or disabling a condition only marks it; applyConditions is what reads the list
    // again.
    EXPECT_EQ(members.rowCount(), 2);   // a flag alone does not re-read
    members.applyConditions();
    ASSERT_EQ(members.rowCount(), 1);
    EXPECT_EQ(members.value(0, "F").toString(), "Сидоров");
    members.setConditionEnabled("Актуальные", false);
    members.setConditionEnabled("Буква", false);
    members.applyConditions();
    EXPECT_EQ(members.rowCount(), 3);
}

// The other connection shows that post commits at once; it does not leave the row in an open
// transaction.
TEST_F(DatasetTest, NewRowGetsDefaultsAndGeneratorKeyAndIsSeenByAnotherConnectionAtOnce) {
    members.open();
    members.append();
    EXPECT_EQ(members.state(), Dataset::State::Insert);
    // CHECK_INFO comes from the client default set in SetUp; the server is never asked for it.
    EXPECT_EQ(members.value("CHECK_INFO").toInt(), 1);
    EXPECT_EQ(members.field("CHECK_INFO").kind, FieldKind::Integer);   // defined before opening, typed by the query
    EXPECT_TRUE(members.value("ID").isNull());   // fetched only when posted
    members.setValue("F", "Кузнецов");
    members.setValue("I", "");                    // empty text is stored as NULL
    members.setValue("COMMENT", "Новый\nчеловек");
    members.post();
    EXPECT_EQ(members.state(), Dataset::State::Browse);
    // The generator stood at 10, so the key drawn at post time is 11.
    EXPECT_EQ(members.value("ID").toInt(), 11);
    EXPECT_EQ(members.value("UPPER_F").toString(), "КУЗНЕЦОВ");   // read again after the post

    auto other = t.connectAgain();
    const QVariantList seen = other->select("select f, i, comment from member where id = 11").value(0);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].toString(), "Кузнецов");
    EXPECT_TRUE(seen[1].isNull());
    EXPECT_EQ(seen[2].toString(), "Новый\nчеловек");
}

// The key changes from 2 to 20. The update finds the row by :OLD_ID = 2, so no row with key 2 is
// left afterwards.
TEST_F(DatasetTest, UpdateFindsTheRowByItsOldKey) {
    members.open();
    const int row = rowOf(members, "ID", 2);
    members.setValue(row, members.fieldIndex("ID"), 20);
    members.setValue(row, members.fieldIndex("F"), "Петрова-Водкина");
    members.post();
    EXPECT_EQ(t.db().selectValue("select f from member where id = 20").toString(), "Петрова-Водкина");
    EXPECT_EQ(t.db().selectValue("select count(*) from member where id = 2").toInt(), 0);
    // After the post the old value is the new key, so a second edit would look for 20.
    EXPECT_EQ(members.oldValue(members.currentRow(), "ID").toInt(), 20);
}

// A post refused by the server leaves the row in insert state with its typed values, and the table
// still holds 3 rows. Changing the key and posting again is enough to store the row.
TEST_F(DatasetTest, FailedPostKeepsWhatWasTypedAndWritesNothing) {
    members.open();
    members.append();
    members.setValue("ID", 1);   // already taken
    members.setValue("F", "Дубль");
    EXPECT_THROW(members.post(), DbError);
    EXPECT_EQ(members.state(), Dataset::State::Insert);
    EXPECT_EQ(members.value("F").toString(), "Дубль");
    EXPECT_EQ(t.db().selectValue("select count(*) from member").toInt(), 3);
    members.setValue("ID", 4);
    members.post();
    EXPECT_EQ(t.connectAgain()->selectValue("select f from member where id = 4").toString(), "Дубль");

    members.append();
    // A required field left empty is refused before anything reaches the server, and the row stays
    // in insert state.
    EXPECT_THROW(members.post(), Error);   // the surname is required
    EXPECT_EQ(members.state(), Dataset::State::Insert);
}

// Moving the master re-reads the detail: member 1 has two payments, and member 2 has none.
TEST_F(DatasetTest, DetailFollowsItsMasterAndItsPostsRefreshTheMaster) {
    members.open();
    pays.open();
    members.setCurrentRow(rowOf(members, "ID", 1));
    ASSERT_EQ(pays.rowCount(), 2);
    // The lookup names follow each row's KIND: kind 1 for the first row and kind 2 for the second.
    EXPECT_EQ(pays.value(0, "PAYNAME").toString(), "Членские");
    EXPECT_EQ(pays.value(1, "PAYNAME").toString(), "Электроэнергия");
    members.setCurrentRow(rowOf(members, "ID", 2));
    EXPECT_EQ(pays.rowCount(), 0);

    pays.append();
    EXPECT_EQ(pays.value("MEMBER_ID").toInt(), 2);   // the link to the master row
    pays.setValue("STAMP", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    pays.setValue("AMOUNT", 40.25);
    // Choosing the name stores the matching kind's ID (2) in KIND.
    pays.setValue("PAYNAME", "Электроэнергия");       // choosing a name sets the key
    EXPECT_EQ(pays.value("KIND").toInt(), 2);
    pays.post();
    // The detail's post refreshes the master row, so BALANS becomes the sum of member 2's only
    // payment, 40.25. Once that payment is deleted, the sum over no rows is null.
    EXPECT_DOUBLE_EQ(members.value("BALANS").toDouble(), 40.25);

    pays.remove();
    EXPECT_EQ(pays.rowCount(), 0);
    EXPECT_TRUE(members.value("BALANS").isNull());
    EXPECT_EQ(t.connectAgain()->selectValue("select count(*) from pay where member_id = 2").toInt(), 0);
}

// OLD_COUNTER is a plain column of pay; the insert writes it through :NEW_OLD_COUNTER, so 1234 is
// stored instead of an old value.
TEST_F(DatasetTest, NewPrefixWritesTheCurrentValueOfAnOldNamedColumn) {
    members.open();
    pays.open();
    members.setCurrentRow(rowOf(members, "ID", 3));
    pays.append();
    pays.setValue("STAMP", QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    pays.setValue("OLD_COUNTER", 1234);
    pays.post();
    EXPECT_EQ(t.db().selectValue("select old_counter from pay where member_id = 3 and stamp = '2026-04-01 09:00'")
                  .toInt(),
              1234);
}

// Member 1 has payments, so the server's foreign key refuses the delete. The row stays in the list
// and remains current.
TEST_F(DatasetTest, FailedDeleteKeepsTheRow) {
    members.open();
    members.setCurrentRow(rowOf(members, "ID", 1));   // has payments: the foreign key refuses
    const int before = members.rowCount();
    EXPECT_THROW(members.remove(), DbError);
    EXPECT_EQ(members.rowCount(), before);
    EXPECT_EQ(members.value("ID").toInt(), 1);
}

// The photo is loaded on request through blob(). The edit's update sends PHOTO back, and after the
// post the same six bytes are read.
TEST_F(DatasetTest, PhotoIsReadOnDemandAndWrittenBackUnchanged) {
    t.db().execute("update member set photo = :p where id = 3", {{"p", QByteArray("JPEG\xFF\xD8", 6)}});
    members.open();
    const int row = rowOf(members, "ID", 3);
    EXPECT_FALSE(members.isNull(row, "PHOTO"));
    EXPECT_EQ(members.blob(row, "PHOTO"), QByteArray("JPEG\xFF\xD8", 6));
    members.setValue(row, members.fieldIndex("I"), "Олег-2");
    members.post();
    EXPECT_EQ(members.blob(members.currentRow(), "PHOTO"), QByteArray("JPEG\xFF\xD8", 6));
}

// Cancelling an edit puts the read value back without a removal signal. Cancelling an append drops
// the new row, and that is the only rowRemoved the spy counts.
TEST_F(DatasetTest, CancelRestoresOrDropsTheRow) {
    members.open();
    QSignalSpy removedRows(&members, &Dataset::rowRemoved);
    members.setValue(0, members.fieldIndex("F"), "Другой");
    members.cancel();
    EXPECT_EQ(members.value(0, "F").toString(), "Иванов");
    members.append();
    members.cancel();
    EXPECT_EQ(members.rowCount(), 3);
    EXPECT_EQ(removedRows.count(), 1);
}

// The update never writes the ID column, so the ID typed as 8 is lost. The refresh, keyed by the
// old ID 7, puts back the stored row: ID 7 with the new NORMATIV.
TEST(DatasetRefresh, AnUpdateThatKeepsTheKeyShowsTheStoredRowAgain) {
    test::TestDatabase t({"create table box (id integer not null primary key, normativ smallint)",
                          "insert into box values (7, 100)"});
    Dataset boxes(t.db(), "fdsBox");
    boxes.setStatements({.select = "select * from box",
                         .update = "update box set normativ = :NORMATIV where id = :OLD_ID",
                         .refresh = "select * from box where id = :OLD_ID"});
    boxes.open();
    boxes.setValue("ID", 8);          // the update does not write the number
    boxes.setValue("NORMATIV", 200);
    boxes.post();
    ASSERT_EQ(boxes.rowCount(), 1);
    EXPECT_EQ(boxes.value("ID").toInt(), 7);
    EXPECT_EQ(boxes.value("NORMATIV").toInt(), 200);
    EXPECT_EQ(boxes.oldValue(0, "ID").toInt(), 7);
}

// Idle reading and timers need an event loop; the data layer's tests have none of their own.
static std::unique_ptr<QCoreApplication> eventLoopIfNone() {
    // QCoreApplication keeps references to argc and argv for as long as it lives, so they are
    // static. An application that already exists is reused, and the returned null pointer destroys
    // nothing.
    static int argc = 1;
    static char name[] = "tav_db_tests";
    static char* argv[] = {name, nullptr};
    return QCoreApplication::instance() ? nullptr : std::make_unique<QCoreApplication>(argc, argv);
}

// With batches of 2, open shows rows 0 and 1. The third row then arrives in one batch while idle,
// reported by a single rowsAppended for the range from 2 to 2.
TEST_F(DatasetTest, ABatchedListShowsItsFirstRowsAndReadsTheRestWhenIdleOrWhenAllAreNeeded) {
    const auto app = eventLoopIfNone();

    members.setFetchInBatches(2);
    QSignalSpy appended(&members, &Dataset::rowsAppended);
    members.open();
    // Reading goes on after open returns; the event loop brings in the rest.
    EXPECT_EQ(members.rowCount(), 2);
    EXPECT_TRUE(members.isFetching());
    QTRY_VERIFY_WITH_TIMEOUT(!members.isFetching(), 2000);
    EXPECT_EQ(members.rowCount(), 3);
    ASSERT_EQ(appended.count(), 1);
    EXPECT_EQ(appended.front(), (QVariantList{2, 2}));
    // The row read later carries member 3's balance of 70 from the same select.
    EXPECT_DOUBLE_EQ(members.value(2, "BALANS").toDouble(), 70);   // computed like the first rows

    // Finding a row and adding one read the rest first; closing drops it.
    members.close();
    members.open();
    // locate reads the rest of the list first, so it finds the third surname at index 2 and
    // fetching is over.
    EXPECT_EQ(members.locate("F", "Сидоров"), 2);
    EXPECT_FALSE(members.isFetching());
    members.close();
    members.open();
    // append also reads everything first, so the new row lands after all 3 rows, at index 3.
    members.append();
    EXPECT_EQ(members.currentRow(), 3);
    members.cancel();
    members.close();
    // close stops any background reading and empties the list.
    EXPECT_FALSE(members.isFetching());
    EXPECT_EQ(members.rowCount(), 0);
}

// A key held down moves the row faster than a batch is read: the batches wait
// while the row moves far from the end of what is read, come at once near it,
// and the list still becomes whole, every row once and in order.
TEST_F(DatasetTest, BatchesWaitWhileTheRowMovesAndTheListStillBecomesWhole) {
    const auto app = eventLoopIfNone();
    // A self-joined recursive list of 1 to 40 gives 40 × 40 = 1600 keys of the form a * 1000 + b,
    // in ascending order. Only the first 10 rows are read at open.
    constexpr int side = 40, total = side * side, first = 10, batch = 500;
    Dataset numbers{t.db(), "fdsNumbers"};
    numbers.setStatements({.select = QStringLiteral("with recursive n (i) as (select 1 from rdb$database union all "
                                                    "select i + 1 from n where i < %1) "
                                                    "select a.i * 1000 + b.i k from n a cross join n b order by 1")
                                         .arg(side)});
    numbers.setFetchInBatches(first);
    numbers.open();
    ASSERT_EQ(numbers.rowCount(), first);

    // Row 1 lies near the end of the 10 rows read, so one event-loop pass brings a batch of 500,
    // for 510 rows in all.
    numbers.setCurrentRow(1);   // near the end of the rows read: the next batch at once
    QCoreApplication::processEvents();
    ASSERT_EQ(numbers.rowCount(), first + batch);

    // Rows 2 to 39 are far from row 510, so the passes between moves bring no batch.
    for (int row = 2; row < 40; ++row) {   // far from it: no batch between two moves
        numbers.setCurrentRow(row);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(numbers.rowCount(), first + batch);
    EXPECT_TRUE(numbers.isFetching());

    // Moving to within rowsAheadOfMoves of the end of the 510 rows brings the next batch of 500 at
    // once, for 1010 rows.
    numbers.setCurrentRow(first + batch - Dataset::rowsAheadOfMoves);   // near the end again
    QCoreApplication::processEvents();
    EXPECT_EQ(numbers.rowCount(), first + 2 * batch);

    QTRY_VERIFY_WITH_TIMEOUT(!numbers.isFetching(), 5000);   // the row stands still: the rest comes
    ASSERT_EQ(numbers.rowCount(), total);
    for (int row = 0; row < total; ++row)
        ASSERT_EQ(numbers.value(row, "K").toInt(), (row / side + 1) * 1000 + row % side + 1) << row;
    EXPECT_EQ(numbers.currentRow(), first + batch - Dataset::rowsAheadOfMoves);
}

// With a 40 ms follow delay the detail still follows the master's opening read at once. Later
// moves close the detail and read it only after the master has stood still. The reset handler
// counts only resets that leave the detail open, which means reads.
TEST_F(DatasetTest, ADelayedDetailIsReadOnceTheMasterStandsStill) {
    const auto app = eventLoopIfNone();
    pays.setFollowDelay(40);
    members.open();
    ASSERT_EQ(pays.rowCount(), 2);   // the master's first reading is followed at once
    int reads = 0;
    QObject::connect(&pays, &Dataset::reset, [&] { reads += pays.isOpen() ? 1 : 0; });
    // Two quick moves start no read. The detail stays closed so it shows none of member 1's
    // payments while its read is pending.
    members.setCurrentRow(1);
    members.setCurrentRow(2);
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(pays.isOpen());   // nothing of the rows the master left is shown
    EXPECT_TRUE(pays.isFollowPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pays.isFollowPending(); }, 5000));
    EXPECT_EQ(reads, 1);
    // The master stands on row 2, the third surname in order, whose one payment is 70.
    ASSERT_EQ(pays.rowCount(), 1);
    EXPECT_EQ(pays.value("AMOUNT").toDouble(), 70);

    // A new row asked for meanwhile belongs to the row the master stands on, among its rows.
    members.setCurrentRow(0);
    // append settles the pending follow at once for master row 0. The new row joins member 1's two
    // payments, giving 3 rows, and takes MEMBER_ID 1. That forced read is the second one counted.
    pays.append();
    EXPECT_FALSE(pays.isFollowPending());
    EXPECT_EQ(pays.rowCount(), 3);
    EXPECT_EQ(pays.value("MEMBER_ID").toInt(), 1);
    pays.cancel();
    EXPECT_EQ(reads, 2);
}
