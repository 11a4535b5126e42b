// Nothing typed is lost and nothing lands on the wrong row: a key edited to
// another row's key, and a detail row being typed when its master is posted.
#include "dataset.h"
#include "testDatabase.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

const QStringList schema = {
    "create table box (id integer not null primary key, owner varchar(30), comment varchar(50))",
    "create table pay (box_id integer not null, stamp timestamp not null, amount double precision,"
    " primary key (box_id, stamp))",
    "insert into box values (5, 'Иванов', 'угловой')",
    "insert into box values (17, 'Петров', null)",
};

struct DatasetIntegrity : ::testing::Test {
    TestDatabase t{schema};
    Dataset boxes{t.db(), "fdsBox"};
    Dataset pays{t.db(), "fdsPay"};
    void SetUp() override {
        // As the boxes window writes a box: the number is not written back.
        boxes.setStatements({"select * from box order by id", "insert into box values (:ID, :OWNER, :COMMENT)",
                             "update box set owner = :OWNER, comment = :COMMENT where id = :OLD_ID",
                             "delete from box where id = :OLD_ID", "select * from box where id = :ID"});
        boxes.setKeyFields({"ID"});
        pays.setStatements({"select * from pay where box_id = :MAS_ID order by stamp",
                            "insert into pay values (:BOX_ID, :STAMP, :AMOUNT)",
                            "update pay set amount = :AMOUNT where box_id = :OLD_BOX_ID and stamp = :OLD_STAMP",
                            "delete from pay where box_id = :OLD_BOX_ID and stamp = :OLD_STAMP",
                            "select * from pay where box_id = :OLD_BOX_ID and stamp = :OLD_STAMP"});
        pays.setKeyFields({"BOX_ID", "STAMP"});
        pays.setMaster(&boxes);
        boxes.open();
    }
};

} // namespace

TEST_F(DatasetIntegrity, AKeyEditedToAnotherRowsKeyIsReadBackUnderTheStoredKey) {
    ASSERT_EQ(boxes.value("ID").toInt(), 5);
    boxes.setValue("ID", 17);   // the update keeps the stored number
    boxes.setValue("COMMENT", "у ворот");
    boxes.post();
    EXPECT_EQ(boxes.value("ID").toInt(), 5);
    EXPECT_EQ(boxes.value("OWNER").toString(), "Иванов");
    EXPECT_EQ(boxes.value("COMMENT").toString(), "у ворот");
    // Later edits of the row go to its own record, not to box 17.
    boxes.setValue("OWNER", "Сидоров");
    boxes.post();
    EXPECT_EQ(t.db().selectValue("select owner from box where id = 5").toString(), "Сидоров");
    EXPECT_EQ(t.db().selectValue("select owner from box where id = 17").toString(), "Петров");
}

TEST_F(DatasetIntegrity, PostingTheMasterWritesTheDetailRowBeingTypedFirst) {
    pays.append();
    pays.setValue("STAMP", QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    pays.setValue("AMOUNT", 1500.0);
    boxes.setValue("COMMENT", "у ворот");
    boxes.post();
    EXPECT_EQ(t.db().selectValue("select amount from pay where box_id = 5").toDouble(), 1500.0);
    EXPECT_EQ(pays.state(), Dataset::State::Browse);
    ASSERT_EQ(pays.rowCount(), 1);
    EXPECT_EQ(pays.value("AMOUNT").toDouble(), 1500.0);
}

TEST_F(DatasetIntegrity, ARefusedDetailRowStopsTheMasterPostAndBothStayAsTyped) {
    pays.append();
    pays.setValue("AMOUNT", 10.0);   // no time stamp: the database refuses the row
    boxes.setValue("COMMENT", "у ворот");
    EXPECT_THROW(boxes.post(), Error);
    EXPECT_EQ(pays.state(), Dataset::State::Insert);
    EXPECT_EQ(pays.value("AMOUNT").toDouble(), 10.0);
    EXPECT_EQ(boxes.state(), Dataset::State::Edit);
    EXPECT_EQ(boxes.value("COMMENT").toString(), "у ворот");
}

TEST_F(DatasetIntegrity, ReadingTheMasterAgainKeepsTheDetailRowBeingTyped) {
    pays.append();
    pays.setValue("STAMP", QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    pays.setValue("AMOUNT", 20.0);
    boxes.refreshRow();   // the lists under the row are read again
    EXPECT_EQ(pays.state(), Dataset::State::Insert);
    EXPECT_EQ(pays.value("AMOUNT").toDouble(), 20.0);
    pays.post();
    EXPECT_EQ(t.db().selectValue("select count(*) from pay").toInt(), 1);
}

// A write that committed is saved, whatever reading the row back meets
// afterwards: its own row read again, or the master's row (balances) after a
// detail row. The post reports no failure; the reading's failure is told apart.
TEST_F(DatasetIntegrity, APostThatCommittedStandsWhenReadingTheRowBackFails) {
    const QString failingRefresh = "select * from box where id = :ID and 1 / (id - id) = 0";
    Dataset::Statements statements = boxes.statements();
    statements.refresh = failingRefresh;
    boxes.setStatements(statements);
    QSignalSpy told(&boxes, &Dataset::fetchFailed);

    boxes.setValue("COMMENT", "у ворот");
    EXPECT_NO_THROW(boxes.post());
    EXPECT_EQ(boxes.state(), Dataset::State::Browse);
    EXPECT_EQ(boxes.value("COMMENT").toString(), "у ворот");
    EXPECT_EQ(t.db().selectValue("select comment from box where id = 5").toString(), "у ворот");
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith("Изменения сохранены, но прочитать запись заново не удалось:"))
        << told[0][0].toString().toStdString();

    pays.append();
    pays.setValue("STAMP", QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    pays.setValue("AMOUNT", 1500.0);
    EXPECT_NO_THROW(pays.post());   // the payment is stored; the box's row could not be read again
    EXPECT_EQ(pays.state(), Dataset::State::Browse);
    EXPECT_EQ(t.db().selectValue("select amount from pay where box_id = 5").toDouble(), 1500.0);
    EXPECT_EQ(told.count(), 2);
}
