// Two cashiers on one server: what one stores is never undone silently by the
// other's post, a row that is gone is an error that keeps what was typed, and
// the lists show what others added.
#include "dataset.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;

namespace {

// Member 1 has every column filled and one payment; member 2 has only a name. Payments go away
// with their member through the cascade.
const QStringList schema = {
    "create table member (id integer not null primary key, f varchar(30), phone varchar(20),"
    " adress varchar(200), comment blob sub_type 1)",
    "create table pay (member_id integer not null references member (id) on delete cascade,"
    " stamp timestamp not null, amount double precision, primary key (member_id, stamp))",
    "insert into member values (1, 'Иванов', '111', 'Садовая, 1', 'старый')",
    "insert into member values (2, 'Петрова', null, null, null)",
    "insert into pay values (1, '2026-01-01 10:00', 100)",
};

// As the persons window writes a person: every column, keyed by the ID read.
Dataset::Statements memberStatements() {
    // The update writes every column keyed by the ID that was read, so any check that one
    // cashier's post does not overwrite another's stored change is left to the Dataset; the tests
    // below expect it to make that check.
    return {"select * from member order by id",
            "insert into member (id, f, phone, adress, comment) values (:ID, :F, :PHONE, :ADRESS, :COMMENT)",
            "update member set f = :F, phone = :PHONE, adress = :ADRESS, comment = :COMMENT where id = :OLD_ID",
            "delete from member where id = :OLD_ID", "select * from member where id = :OLD_ID"};
}

Dataset::Statements payStatements() {
    // Payments are selected by the master's key (MAS_ID). The update may move the stamp, so it is
    // keyed by the old member id and old stamp.
    return {"select * from pay where member_id = :MAS_ID order by stamp",
            "insert into pay values (:MEMBER_ID, :STAMP, :AMOUNT)",
            "update pay set stamp = :STAMP, amount = :AMOUNT where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP",
            "delete from pay where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP",
            "select * from pay where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP"};
}

// One cashier: a connection with the persons list and its payments.
struct Cashier {
    // `db` is declared before the two datasets, so it is already set when their constructors use
    // *db.
    std::unique_ptr<Database> db;
    Dataset members;
    Dataset pays;
    explicit Cashier(std::unique_ptr<Database> connection)
        : db(std::move(connection)), members(*db, "fdsMember"), pays(*db, "fdsPaym") {
        members.setStatements(memberStatements());
        members.setKeyFields({"ID"});
        // Labels with a bar name fields in messages by their levels joined with a dash, as in
        // "Телефоны — домашний" in the conflict test.
        members.field("PHONE").label = "Телефоны|домашний";
        members.field("ADRESS").label = "Контакты|Адрес";
        pays.setStatements(payStatements());
        pays.setKeyFields({"MEMBER_ID", "STAMP"});
        // The payments follow the current member, and the persons list is opened only after
        // statements, keys and master are all set.
        pays.setMaster(&members);
        members.open();
    }
    QVariant stored(const QString& sql) { return db->selectValue(sql); }
};

struct ServerConcurrency : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Cashier> first, second;
    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(server, schema);
        // Two separate connections, so each cashier reads and posts in its own session on the same
        // database.
        first = std::make_unique<Cashier>(t->connectAgain());
        second = std::make_unique<Cashier>(t->connectAgain());
    }
};

} // namespace

// The cashiers change different columns of member 1. Both posts succeed and each column keeps its
// writer's value; after its post the second cashier also sees the first one's phone.
TEST_F(ServerConcurrency, ChangesOfDifferentFieldsBothSurvive) {
    first->members.setValue("PHONE", "222");
    second->members.setValue("ADRESS", "Лесная, 5");
    first->members.post();
    second->members.post();
    EXPECT_EQ(t->db().selectValue("select phone from member where id = 1").toString(), "222");
    EXPECT_EQ(t->db().selectValue("select adress from member where id = 1").toString(), "Лесная, 5");
    EXPECT_EQ(second->members.value("PHONE").toString(), "222");   // what the other stored shows
}

// Both cashiers change PHONE and COMMENT. The second post must throw, naming the labelled field by
// its levels and the unlabelled one by its column name, and must leave the dataset in Edit with
// the typed values while the stored phone stays 222.
TEST_F(ServerConcurrency, TheSameFieldChangedByBothIsAConflictThatKeepsWhatWasTyped) {
    first->members.setValue("PHONE", "222");
    first->members.setValue("COMMENT", "первый");
    first->members.post();
    second->members.setValue("PHONE", "333");
    second->members.setValue("COMMENT", "второй");
    try {
        second->members.post();
        FAIL() << "the second post undid the first one's phone";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.startsWith("Запись изменена другим пользователем")) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("Телефоны — домашний")) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("COMMENT")) << e.text.toStdString();
    }
    EXPECT_EQ(second->members.state(), Dataset::State::Edit);
    EXPECT_EQ(second->members.value("PHONE").toString(), "333");
    EXPECT_EQ(t->db().selectValue("select phone from member where id = 1").toString(), "222");

    // Told, the user may write their own values after all, or cancel and see the stored ones.
    second->members.post();
    // The repeated post is accepted and writes the second cashier's values over the first's.
    EXPECT_EQ(t->db().selectValue("select phone from member where id = 1").toString(), "333");
    EXPECT_EQ(t->db().selectValue("select comment from member where id = 1").toString(), "второй");
}

// After a refused post, cancel shows the value now stored (222), not the 111 read when the list
// was opened.
TEST_F(ServerConcurrency, CancelAfterAConflictShowsTheStoredValues) {
    first->members.setValue("PHONE", "222");
    first->members.post();
    second->members.setValue("PHONE", "333");
    EXPECT_THROW(second->members.post(), Error);
    second->members.cancel();
    EXPECT_EQ(second->members.value("PHONE").toString(), "222");
}

// Member 1 was deleted by the first cashier. The second cashier's post fails with its own message
// and keeps the typed phone; after cancel, deleting also fails, and the second cashier's list
// still counts 2 rows.
TEST_F(ServerConcurrency, APostOrDeleteOfARowThatIsGoneFailsAndKeepsTheRow) {
    first->members.remove();
    second->members.setValue("PHONE", "444");
    try {
        second->members.post();
        FAIL() << "a post of a deleted row reported success";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.startsWith("Запись удалена или изменена другим пользователем")) << e.text.toStdString();
    }
    EXPECT_EQ(second->members.state(), Dataset::State::Edit);
    EXPECT_EQ(second->members.value("PHONE").toString(), "444");
    second->members.cancel();
    EXPECT_THROW(second->members.remove(), Error);
    EXPECT_EQ(second->members.rowCount(), 2);
}

// The first cashier moves the payment from 1 January to 2 January. The second cashier's update is
// keyed by the old stamp and is refused, keeping the typed 500, and the stored amount stays 100.
TEST_F(ServerConcurrency, APaymentWhoseTimeAnotherMovedCannotBeOverwritten) {
    ASSERT_EQ(first->pays.rowCount(), 1);
    first->pays.setValue("STAMP", QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    first->pays.post();
    second->pays.setValue("AMOUNT", 500.0);
    EXPECT_THROW(second->pays.post(), Error);
    EXPECT_EQ(second->pays.value("AMOUNT").toDouble(), 500.0);
    EXPECT_EQ(t->db().selectValue("select amount from pay").toDouble(), 100.0);
}

// Refreshing the master row reads its payments again, so the second cashier's list grows from 1 to
// 2.
TEST_F(ServerConcurrency, RefreshingAPersonShowsPaymentsAnotherCashierAdded) {
    first->pays.append();
    first->pays.setValue("STAMP", QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    first->pays.setValue("AMOUNT", 75.0);
    first->pays.post();
    ASSERT_EQ(second->pays.rowCount(), 1);
    second->members.refreshRow();
    EXPECT_EQ(second->pays.rowCount(), 2);
}

TEST_F(ServerConcurrency, ThousandPostsLeaveNoOldTransactionBehind) {
    // The gap is the next transaction number minus the oldest active one. A post that left its
    // transaction open would keep the oldest active number behind, and the gap would grow with
    // every post.
    const auto gap = [&] {
        const QVariantList row = t->db().select("select mon$next_transaction - mon$oldest_active from mon$database").value(0);
        return row.value(0).toLongLong();
    };
    for (int i = 0; i < 1000; ++i) {
        first->members.setValue("PHONE", QString::number(i));
        first->members.post();
    }
    const qint64 after = gap();
    RecordProperty("oldest_active_gap_after_1000_posts", int(after));
    std::cout << "gap between the next and the oldest active transaction after 1000 posts: " << after << '\n';
    // After 1000 posts the gap must stay under 50. It is also recorded as a test property and
    // printed.
    EXPECT_LT(after, 50);
}
