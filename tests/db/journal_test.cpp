// The change journal on the program's schema: what each kind of change leaves
// in it, who and when, and adding it to a database made without it.
#include "database.h"
#include "journalFormat.h"
#include "journalSchema.h"
#include "testDatabase.h"
#include "transaction.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

// N marks a side of a FieldChange that holds no value: before for an insert, after for a delete or
// a column set to null.
constexpr std::nullopt_t N = std::nullopt;

// One journal row as the tests compare it. The person is left null when person_id is null;
// otherwise it is compared as an integer.
struct Entry {
    QString table;
    QString key;
    QString kind;
    QString oldKey;   // empty: none
    QVariant person;
    QList<FieldChange> changes;
    bool operator==(const Entry&) const = default;
};

// GoogleTest uses this to print an Entry when a comparison fails, one line per changed column,
// with NULL for a missing value.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.table.toStdString() << " " << e.key.toStdString() << " " << e.kind.toStdString() << " old key "
        << e.oldKey.toStdString() << " person " << e.person.toString().toStdString() << "\n";
    for (const FieldChange& c : e.changes)
        *os << "  " << c.column.toStdString() << ": " << c.before.value_or("NULL").toStdString() << " -> "
            << c.after.value_or("NULL").toStdString() << "\n";
}

// The journal's rows in the order they were written.
QList<Entry> entries(Database& db) {
    // Ordering by changed_at, then transaction_id, then rdb$db_key puts the rows in the order they
    // were written. Changes decoded from the notes column are appended after those from changes.
    QList<Entry> found;
    for (const QVariantList& r : db.select("select table_name, record_key, kind, old_key, person_id, changes, notes "
                                           "from journal order by changed_at, transaction_id, rdb$db_key"))
        found.append({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                      r[4].isNull() ? QVariant() : QVariant(r[4].toInt()),
                      decodeChanges(r[5].toString()) + decodeChanges(r[6].toString())});
    return found;
}

// The owner may clear the journal: what follows is the test's own.
void clearJournal(Database& db) { db.execute("delete from journal"); }

// All statements go through one write transaction that is committed, so they count as one change
// for the journal's transaction_id.
void runAll(Database& db, const QStringList& statements) {
    WriteTransaction write(db);
    for (const QString& sql : statements) db.execute(sql);
    write.commit();
}

// A person with a box, a payment on it and notes to change.
const QStringList cooperative{
    "insert into member (id, f, i, o, passport_date, comment, photo) values (1, 'Иванов', 'Иван', 'Петрович', "
    "'2001-02-03', 'Старая заметка', x'FFD8FFE0')",
    "insert into box (id, owner_id) values (12, 1)",
    "insert into member (id, f) values (2, 'Петров')",
    "insert into pay (member_id, stamp, amount, kind, box_id) values (1, '2026-03-05 10:15:00', 1500, 1, 12)",
    "insert into car (gos_number, owner, v) values ('А123ВС/77', 1, null)",
    "insert into renter (box_id, member_id) values (12, 2)",
};

// Appended to payment statements to pick the cooperative's single payment by its two-part key.
const QString thePayment = " where member_id = 1 and stamp = '2026-03-05 10:15:00'";

// ENTER_DATE gets today's date from the database, so the expected value is built when the test
// runs.
const QString today = QDate::currentDate().toString("yyyy-MM-dd");
// A payment's key is its member id and stamp joined by a slash, with the stamp shown to four
// fractional digits.
const QString payKey = "1/2026-03-05 10:15:00.0000";

// Setup statements run inside the case's own transaction before the journal is cleared, so only
// the statements under test leave entries.
struct ChangeCase {
    const char* name;
    QStringList statements;
    QList<Entry> expected;    // in any order
    QStringList setup = {};   // besides the cooperative
};

const QList<ChangeCase> changeCases{
    {"insert: the values given and the database's defaults, a note with a line feed and quotes",
     {"insert into member (id, f, i, o, comment) values (3, 'Сидоров', 'Пётр', null, "
      "'Строка 1\nстрока \"2\" с ''кавычками''')"},
     {{"MEMBER", "3", "I", "", 3,
       {{"ID", N, "3"}, {"F", N, "Сидоров"}, {"I", N, "Пётр"}, {"CANDIDAT", N, "0"}, {"CHECK_INFO", N, "0"},
        {"ENTER_DATE", N, today}, {"COMMENT", N, "Строка 1\nстрока \"2\" с 'кавычками'"}}}}},
    {"texts: changed, emptied and cleared are told apart",
     {"update member set f = 'Сидоров', i = '', o = null where id = 1"},
     {{"MEMBER", "1", "U", "", 1, {{"F", "Иванов", "Сидоров"}, {"I", "Иван", ""}, {"O", "Петрович", N}}}}},
    {"dates: set and cleared",
     {"update member set bd = '1970-01-31', passport_date = null where id = 1"},
     {{"MEMBER", "1", "U", "", 1, {{"PASSPORT_DATE", "2001-02-03", N}, {"BD", N, "1970-01-31"}}}}},
    {"money", {"update pay set amount = 500" + thePayment},
     {{"PAY", payKey, "U", "", 1, {{"AMOUNT", "1500.000000000000", "500.0000000000000"}}}}},
    {"a note and a photo: the photo by its size",
     {"update member set comment = 'Новая заметка', photo = x'FFD8' where id = 1"},
     {{"MEMBER", "1", "U", "", 1, {{"PHOTO", "4", "2"}, {"COMMENT", "Старая заметка", "Новая заметка"}}}}},
    {"the same values written again leave nothing",
     {"update member set f = f, comment = 'Старая заметка', photo = x'FFD8FFE0' where id = 1",
      "update pay set amount = 1500, info = null" + thePayment},
     {}},
    {"a flag, a boolean and a floating number",
     {"update car set actual = false, out_door = 1, v = 1.6 where gos_number = 'А123ВС/77'"},
     {{"CAR", "А123ВС/77", "U", "", 1,
       {{"OUT_DOOR", "0", "1"}, {"V", N, "1.600000000000000"}, {"ACTUAL", "TRUE", "FALSE"}}}}},
    {"delete: every value the row held",
     {"delete from pay" + thePayment},
     {{"PAY", payKey, "D", "", 1,
       {{"MEMBER_ID", "1", N}, {"STAMP", "2026-03-05 10:15:00.0000", N}, {"AMOUNT", "1500.000000000000", N},
        {"KIND", "1", N}, {"BOX_ID", "12", N}}}}},
    {"a key edit: the payment's time",
     {"update pay set stamp = '2026-03-05 11:00:00'" + thePayment},
     {{"PAY", "1/2026-03-05 11:00:00.0000", "U", payKey, 1,
       {{"STAMP", "2026-03-05 10:15:00.0000", "2026-03-05 11:00:00.0000"}}}}},
    {"a renumbered person takes the rows that refer to him along",
     {"update member set id = 7 where id = 1"},
     {{"MEMBER", "7", "U", "1", 7, {{"ID", "1", "7"}}},
      {"BOX", "12", "U", "", 7, {{"OWNER_ID", "1", "7"}}},
      {"CAR", "А123ВС/77", "U", "", 7, {{"OWNER", "1", "7"}}},
      {"PAY", "7/2026-03-05 10:15:00.0000", "U", payKey, 7, {{"MEMBER_ID", "1", "7"}}}}},
    {"a person with his box, renter and payment posted in one transaction",
     {"insert into member (id, f) values (5, 'Кузнецов')", "insert into box (id, owner_id, normativ) values (-5, 5, 100)",
      "insert into renter (box_id, member_id) values (-5, 2)",
      "insert into pay (member_id, stamp, amount, kind, box_id) values (5, '2026-04-01 09:00:00', 100, 3, -5)"},
     {{"MEMBER", "5", "I", "", 5,
       {{"ID", N, "5"}, {"F", N, "Кузнецов"}, {"CANDIDAT", N, "0"}, {"CHECK_INFO", N, "0"}, {"ENTER_DATE", N, today}}},
      {"BOX", "-5", "I", "", 5, {{"ID", N, "-5"}, {"OWNER_ID", N, "5"}, {"PROPERTY", N, "0"}, {"NORMATIV", N, "100"}}},
      {"RENTER", "-5/2", "I", "", 2, {{"BOX_ID", N, "-5"}, {"MEMBER_ID", N, "2"}, {"BR_ID", N, "1"}}},
      {"PAY", "5/2026-04-01 09:00:00.0000", "I", "", 5,
       {{"MEMBER_ID", N, "5"}, {"STAMP", N, "2026-04-01 09:00:00.0000"}, {"AMOUNT", N, "100.0000000000000"},
        {"KIND", N, "3"}, {"BOX_ID", N, "-5"}}}}},
    {"renter and driver rows, a car number with a slash in the key",
     {"update renter set br_id = 2 where box_id = 12", "insert into driver (car_n, member_id) values ('А123ВС/77', 2)",
      "delete from driver where member_id = 2"},
     {{"RENTER", "12/2", "U", "", 2, {{"BR_ID", "1", "2"}}},
      {"DRIVER", "А123ВС/77/2", "I", "", 2, {{"CAR_N", N, "А123ВС/77"}, {"MEMBER_ID", N, "2"}}},
      {"DRIVER", "А123ВС/77/2", "D", "", 2, {{"CAR_N", "А123ВС/77", N}, {"MEMBER_ID", "2", N}}}}},
    {"an earlier meter reading changes the previous reading of the next one",
     {"insert into pay (member_id, stamp, amount, kind, box_id, counter) values (1, '2026-02-01 12:00:00', 10, 2, 12, 150)"},
     {{"PAY", "1/2026-03-01 12:00:00.0000", "U", "", 1,
       {{"OLD_COUNTER", "100", "150"}, {"OLD_DATE", "2026-01-01", "2026-02-01"}}},
      {"PAY", "1/2026-02-01 12:00:00.0000", "I", "", 1,
       {{"MEMBER_ID", N, "1"}, {"STAMP", N, "2026-02-01 12:00:00.0000"}, {"AMOUNT", N, "10.00000000000000"},
        {"KIND", N, "2"}, {"BOX_ID", N, "12"}, {"COUNTER", N, "150"}, {"OLD_COUNTER", N, "100"},
        {"OLD_DATE", N, "2026-01-01"}}}},
     {"insert into pay (member_id, stamp, amount, kind, box_id, counter) values (1, '2026-01-01 12:00:00', 10, 2, 12, 100)",
      "insert into pay (member_id, stamp, amount, kind, box_id, counter) values (1, '2026-03-01 12:00:00', 10, 2, 12, 200)"}},
};

// Sorts by table, key and kind so both lists can be compared without regard to write order.
QList<Entry> sorted(QList<Entry> list) {
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.table, a.key, a.kind) < std::tie(b.table, b.key, b.kind);
    });
    return list;
}

} // namespace

// Each case in a transaction of its own that is rolled back, so every one
// starts from the same cooperative with an empty journal.
TEST(Journal, EachChangeLeavesItsRowWithTheValuesChanged) {
    // Each case's transaction is never committed; it is rolled back when caseOnly goes out of
    // scope, before the next case starts.
    TestDatabase t{TestDatabase::Content::Schema};
    runAll(t.db(), cooperative);
    for (const ChangeCase& c : changeCases) {
        SCOPED_TRACE(c.name);
        WriteTransaction caseOnly(t.db());
        for (const QString& sql : c.setup) t.db().execute(sql);
        clearJournal(t.db());
        for (const QString& sql : c.statements) t.db().execute(sql);
        EXPECT_EQ(sorted(entries(t.db())), sorted(c.expected));
    }
}

TEST(Journal, TellsWhoChangedWhenAndWhatWentTogether) {
    TestDatabase t{TestDatabase::Content::Schema};
    // A second of margin on each side absorbs timestamps that the server rounds down or up.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    runAll(t.db(), {"insert into member (id, f) values (1, 'Иванов')", "insert into box (id, owner_id) values (1, 1)"});
    runAll(t.db(), {"update member set f = 'Петров' where id = 1"});
    const QDateTime end = QDateTime::currentDateTime().addSecs(1);
    const QList<QVariantList> rows =
        t.db().select("select changed_at, user_name, role_name, client_address, transaction_id from journal "
                      "order by changed_at, transaction_id, rdb$db_key");
    // Three rows: the member and the box from the first transaction, then the update. The first
    // two share a transaction id, and the third has its own.
    ASSERT_EQ(rows.size(), 3);
    for (const QVariantList& r : rows) {
        EXPECT_GE(r[0].toDateTime(), start);
        EXPECT_LE(r[0].toDateTime(), end);
        EXPECT_EQ(r[1].toString(), "SYSDBA");
        EXPECT_TRUE(r[2].isNull());   // no role
        EXPECT_TRUE(r[3].isNull());   // the embedded engine has no client address
    }
    EXPECT_EQ(rows[0][4], rows[1][4]);
    EXPECT_NE(rows[1][4], rows[2][4]);
}

// The key built in the program must match the trigger's text exactly; 123 ms is written with four
// fractional digits, as .1230.
TEST(Journal, TheProgramsKeyTextIsTheTriggersToTheMillisecond) {
    TestDatabase t{TestDatabase::Content::Schema};
    const QDateTime stamp(QDate(2026, 3, 5), QTime(10, 15, 7, 123));
    runAll(t.db(), {"insert into member (id, f) values (17, 'Иванов')"});
    t.db().execute("insert into pay (member_id, stamp, amount) values (17, :stamp, 1)", {{"stamp", stamp}});
    EXPECT_EQ(t.db().selectValue("select record_key from journal where table_name = 'PAY'").toString(),
              journalKey({17, stamp}));
    EXPECT_EQ(journalKey({17, stamp}), "17/2026-03-05 10:15:07.1230");
}

// Splitting starts at the right and yields at most the asked number of parts, so a slash can
// survive only in the first part. A key with fewer slashes yields fewer parts: "17" asked for 2
// gives one.
TEST(JournalFormat, KeyPartsSplitFromTheRightSoOnlyTheFirstMayHoldASlash) {
    EXPECT_EQ(journalKeyParts("А123ВС/77/2", 2), QStringList({"А123ВС/77", "2"}));
    EXPECT_EQ(journalKeyParts("17/2026-03-05 10:15:00.0000", 2), QStringList({"17", "2026-03-05 10:15:00.0000"}));
    EXPECT_EQ(journalKeyParts("А/Б", 1), QStringList({"А/Б"}));
    EXPECT_EQ(journalKeyParts("17", 2), QStringList({"17"}));
}

// In a record, the name is followed by a blank and then each side, which is either a length, a
// colon and that many characters, or a dash for no value; a line feed ends the record. Because the
// length counts characters, a value may hold a line feed, as "a\nb" does with length 3.
TEST(JournalFormat, AMangledTextIsRefusedNotMisread) {
    const char* const mangled[] = {
        "AMOUNT 4:1500 3:500",       // no line feed
        "AMOUNT 9:1500 3:500\n",     // a length past the end
        "AMOUNT x:1500 3:500\n",     // no length
        "AMOUNT 4:1500-\n",          // no blank between the values
        " 4:1500 3:500\n",           // no name
        "AMOUNT -1:1 3:500\n",       // a negative length
    };
    for (const char* text : mangled) EXPECT_THROW(decodeChanges(QString::fromUtf8(text)), Error) << text;
    EXPECT_EQ(decodeChanges("DOC 3:a\nb -\n"), (QList<FieldChange>{{"DOC", "a\nb", N}}));
    EXPECT_TRUE(decodeChanges("").isEmpty());
}

// A database made before the journal existed: the schema alone, as the
// database tool made it then.
TEST(JournalInstall, AddsTheJournalToAnOlderDatabaseAndRenewsItsTriggers) {
    // SchemaScript builds the schema without a journal. The member inserted before installing must
    // not show up as an entry.
    TestDatabase old{TestDatabase::Content::SchemaScript};
    Database& db = old.db();
    db.execute("insert into member (id, f) values (1, 'Иванов')");
    ASSERT_FALSE(hasJournal(db));
    installJournal(db);
    ASSERT_TRUE(hasJournal(db));
    EXPECT_TRUE(entries(db).isEmpty());   // what was there before is not made up
    db.execute("update member set f = 'Петров' where id = 1");
    EXPECT_EQ(entries(db), QList<Entry>({{"MEMBER", "1", "U", "", 1, {{"F", "Иванов", "Петров"}}}}));

    // A column added later is journaled once the journal is installed again,
    // a wide one widening the journal's room for values; the rows written so far stay.
    db.execute("alter table member add BIOGRAPHY varchar(6000)");
    // Installing again covers the new column without touching existing entries. The biography is
    // 350 copies of a 16-character phrase, 5600 characters, which still fits the 6000-character
    // column.
    installJournal(db);
    const QString life = QString("Родился в Туле; ").repeated(350);
    db.execute("update member set biography = :life where id = 1", {{"life", life}});
    EXPECT_EQ(entries(db), QList<Entry>({{"MEMBER", "1", "U", "", 1, {{"F", "Иванов", "Петров"}}},
                                         {"MEMBER", "1", "U", "", 1, {{"BIOGRAPHY", N, life}}}}));
}

// The embedded engine takes the user's name as given, so the file's own
// permissions keep out whoever may not open it; under any name but the
// owner's the grants and the guard hold as they do on a server.
TEST(Journal, OnTheEmbeddedFileOnlyTheOwnersNameMayChangeIt) {
    // The grant on member lets KASSIR1 update a member, and that update is journaled under his
    // name. Each statement that would delete, rewrite, forge, switch off or drop the journal must
    // fail for him.
    TestDatabase t{TestDatabase::Content::Schema};
    runAll(t.db(), {"insert into member (id, f) values (1, 'Иванов')", "grant all on member to public"});
    ASSERT_EQ(entries(t.db()).size(), 1);

    Database cashier;
    cashier.open({.database = t.params().database, .user = "KASSIR1"});
    cashier.execute("update member set f = 'Петров' where id = 1");   // his change is journaled
    for (const char* sql : {"delete from journal", "update journal set user_name = 'SYSDBA'",
                            "insert into journal (user_name, transaction_id, table_name, record_key, kind, changes) "
                            "values ('SYSDBA', 0, 'MEMBER', '1', 'D', '')",
                            "alter trigger MEMBER_JOURNAL inactive", "drop table journal"})
        EXPECT_THROW(cashier.execute(sql), DbError) << sql;
    cashier.close();

    // A mistaken grant of everything on the journal: the guard still refuses.
    t.db().execute("grant all on journal to public");
    // Even with every right on the journal granted to everyone, delete and update are still
    // refused for him.
    cashier.open({.database = t.params().database, .user = "KASSIR1"});
    for (const char* sql : {"delete from journal", "update journal set user_name = 'SYSDBA'"})
        EXPECT_THROW(cashier.execute(sql), DbError) << sql;
    cashier.close();

    // Only the owner's insert and the cashier's update remain, in that order, which shows that
    // none of his refused statements changed the journal.
    const QList<QVariantList> users = t.db().select("select user_name from journal order by changed_at, rdb$db_key");
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0][0].toString(), "SYSDBA");
    EXPECT_EQ(users[1][0].toString(), "KASSIR1");
}
