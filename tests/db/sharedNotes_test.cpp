// Two cashiers and one person with a note: rows read by one connection keep
// their notes readable while the other saves the same person, a save writes
// back only the notes that changed, and a post that committed is reported as
// saved whatever the reading after it meets.
#include "dataset.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;

namespace {

constexpr int persons = 300;

QStringList schema() {
    QStringList ddl = {"create table member (id integer not null primary key, f varchar(30),"
                       " comment blob sub_type 1, filler varchar(500))"};
    ddl.append(QStringLiteral("insert into member with recursive n as (select 1 i from rdb$database union all"
                              " select i + 1 from n where i < %1) select i, 'Фамилия ' || i, 'Примечание ' || i,"
                              " rpad('', 500, 'x') from n")
                   .arg(persons));
    return ddl;
}

Dataset::Statements memberStatements() {
    return {"select * from member order by id", "",
            "update member set f = :F, comment = :COMMENT, filler = :FILLER where id = :OLD_ID", "",
            "select * from member where id = :OLD_ID"};
}

struct ServerSharedNotes : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Database> other;
    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(server, schema());
        other = t->connectAgain();
    }
    // The other cashier saves a person through a dataset of its own, as the persons window does.
    void saveOnTheOtherConnection(int id, const QString& surname, const QVariant& note = {}) {
        Dataset members(*other, "fdsMember");
        members.setStatements(memberStatements());
        members.setKeyFields({"ID"});
        members.open();
        members.setCurrentRow(members.locate("ID", id));
        members.setValue("F", surname);
        if (note.isValid()) members.setValue("COMMENT", note);
        members.post();
        // The other cashier goes on working: the server then collects the row's old version.
        other->execute("update member set f = f where id = 1");
        other->select("select count(*) from member where comment is not null");
    }
};

} // namespace

// The server sends rows ahead of the program's reading; their notes are
// read when the program comes to them. Meanwhile another cashier saves one
// of those persons.
TEST_F(ServerSharedNotes, ANoteOfARowReadAheadStaysReadableWhileAnotherSavesThePerson) {
    struct Case { const char* what; QVariant note; };
    const Case cases[] = {{"the note unchanged", QVariant()}, {"the note changed", "Новое примечание"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto statement = t->db().prepare("select id, comment, filler from member order by id");
        statement->openCursor();
        const QList<QVariantList> first = statement->fetch(1);
        ASSERT_EQ(first.size(), 1);
        saveOnTheOtherConnection(40, QStringLiteral("Сохранил другой"), c.note);
        QList<QVariantList> rest;
        try {
            rest = statement->fetch(persons);
        } catch (const Error& e) {
            ADD_FAILURE() << e.text.toStdString();
        }
        ASSERT_EQ(rest.size(), persons - 1);
        EXPECT_EQ(rest[38].value(1).toString(), "Примечание 40");   // as the row was when the reading began
    }
}

// A save writes the notes back as the same stored blobs when they did not
// change, and as a new one when they did.
TEST(NotesOnSave, ANoteThatDidNotChangeKeepsItsStoredBlob) {
    TestDatabase t({"create table member (id integer not null primary key, f varchar(30),"
                    " comment blob sub_type 1, photo blob sub_type 0)",
                    "insert into member values (1, 'Иванов', 'Примечание', 'JPEG')"});
    Dataset members(t.db(), "fdsMember");
    members.setStatements({"select * from member", "",
                           "update member set f = :F, comment = :COMMENT, photo = :PHOTO where id = :OLD_ID", "",
                           "select * from member where id = :OLD_ID"});
    members.setKeyFields({"ID"});
    members.open();
    auto idsNow = [&] {
        auto read = t.db().prepare("select comment, photo from member");
        read->setTextBlobsAsIds(true);
        const QVariantList row = read->fetchAll().value(0);
        return std::pair{row.value(0).value<BlobId>(), row.value(1).value<BlobId>()};
    };
    const auto [note, photo] = idsNow();

    members.setValue("F", "Петров");
    members.post();
    EXPECT_EQ(idsNow().first, note);
    EXPECT_EQ(idsNow().second, photo);

    members.setValue("COMMENT", "Другое примечание");
    members.post();
    EXPECT_NE(idsNow().first, note);
    EXPECT_EQ(idsNow().second, photo);
    EXPECT_EQ(t.db().selectValue("select comment from member").toString(), "Другое примечание");
    EXPECT_EQ(members.value("COMMENT").toString(), "Другое примечание");
}
