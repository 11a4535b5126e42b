// The change journal on the loopback server with real users: each cashier's
// change is recorded under his name, role and address; only the owner may
// change or delete journal rows; a payment changed by one cashier and deleted
// by another shows both, with their users, in the window and in tav-cli journal.
#include "journalWindow.h"

#include "dataGrid.h"
#include "journalEntries.h"
#include "journalView.h"
#include "testDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;
using test::uniqueName;

namespace {

// Picks the one payment by member and time; appended to the update and delete statements.
const QString thePayment = " where member_id = 1 and stamp = '2026-03-05 10:15:00'";

// Users and role get fresh names from uniqueName with these prefixes, since they are created on a
// shared server rather than inside the test database.
struct ServerJournal : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    // Held by pointer so no database is made when the test is skipped.
    std::unique_ptr<TestDatabase> t;
    QString cashierA = uniqueName("KASSA_A_");
    QString cashierB = uniqueName("KASSA_B_");
    QString role = uniqueName("KASSIR_");

    void SetUp() override {
        // GTEST_SKIP in SetUp skips the body, but TearDown still runs; hence the null check there.
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(TestDatabase::Content::Schema, server);
        // The setup rows are inserted first and the journal is emptied last, so the journal holds
        // only what the tests do. The cashiers get their rights only through the role.
        for (const QString& sql : QStringList{"insert into member (id, f, i, o) values (1, 'Иванов', 'Иван', 'Петрович')",
                                   "insert into box (id, owner_id) values (12, 1)", "create role " + role,
                                   "grant select, insert, update, delete on PAY to role " + role,
                                   "grant select on MEMBER to role " + role, "grant select on BOX to role " + role,
                                   "grant execute on procedure PAY_PREVIOUS_READING to role " + role,
                                   "grant execute on procedure PAY_RELINK to role " + role, "delete from journal"})
            t->db().execute(sql);
        // Each change of the users in a connection of its own, committed as it closes.
        for (const QString& user : {cashierA, cashierB}) {
            // The password here must match the one that `as` connects with.
            asAdministrator(QString("create user %1 password 'kassa'").arg(user));
            // Rights come through the role, so a cashier holds them only when connecting with it,
            // which `as` does.
            asAdministrator(QString("grant %1 to %2").arg(role, user));
        }
    }
    void TearDown() override {
        // t is null when SetUp skipped the test before creating the database.
        if (!t) return;
        for (const QString& user : {cashierA, cashierB}) {
            // Each drop is tried on its own, so a user that was never created does not keep the
            // other from being dropped.
            try {
                asAdministrator(QString("drop user %1").arg(user));
            } catch (const Error&) {
            }
        }
    }
    // A connection of its own under the fixture's owner parameters, so the statement is committed
    // before the next step starts.
    void asAdministrator(const QString& sql) const {
        Database db;
        db.open(t->params());
        db.execute(sql);
        db.close();
    }
    // The test database reached as a cashier: his name, the shared password and the role that
    // carries his rights.
    ConnectParams as(const QString& user) const {
        ConnectParams p = t->params();
        p.user = user;
        p.password = "kassa";
        p.role = role;
        return p;
    }
    // All statements of one call share one connection, so they can be told apart from another
    // call's by transaction (see the check of entries[1] and entries[2]).
    void asCashier(const QString& user, const QStringList& statements) const {
        Database db;
        db.open(as(user));
        for (const QString& sql : statements) db.execute(sql);
        db.close();
    }
    // The payment posted by A, changed by A, deleted by B.
    void paymentChangedAndDeleted() const {
        asCashier(cashierA, {"insert into pay (member_id, stamp, amount, doc, kind, box_id) "
                             "values (1, '2026-03-05 10:15:00', 1500, 'Взнос', 1, 12)",
                             "update pay set amount = 500" + thePayment});
        asCashier(cashierB, {"delete from pay" + thePayment});
    }
    // An empty filter reads every entry, through the owner's connection.
    QList<JournalEntry> journal() const { return readJournal(t->db(), {}); }
};

} // namespace

TEST_F(ServerJournal, EachCashiersChangeIsRecordedUnderHisNameRoleAndAddress) {
    paymentChangedAndDeleted();
    const QList<JournalEntry> entries = journal();
    // Worked case: A's insert and update, then B's delete, give three entries in the order I, U,
    // D.
    ASSERT_EQ(entries.size(), 3);
    const QString users[] = {cashierA, cashierA, cashierB};
    const char* kinds[] = {"I", "U", "D"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].user, users[i]);
        EXPECT_EQ(entries[i].kind, kinds[i]);
        EXPECT_EQ(entries[i].role, role);
        EXPECT_EQ(entries[i].clientAddress, "127.0.0.1");
        EXPECT_EQ(entries[i].key, "1/2026-03-05 10:15:00.0000");
    }
    // The old and new values appear as the journal stores them as text, not formatted for display.
    EXPECT_EQ(entries[1].changes, (QList<FieldChange>{{"AMOUNT", "1500.000000000000", "500.0000000000000"}}));
    // A's update and B's delete ran in different connections and so in different transactions.
    EXPECT_NE(entries[1].transaction, entries[2].transaction);
}

TEST_F(ServerJournal, OnlyTheOwnerMayChangeOrDeleteJournalRows) {
    paymentChangedAndDeleted();
    const QList<JournalEntry> before = journal();
    // Covers changing the journal's rows, switching off or dropping its triggers, adding a trigger
    // on PAY, and altering or dropping the table. Each must throw with the role's rights alone.
    const QStringList attempts{
        "delete from journal",
        "update journal set user_name = 'SYSDBA'",
        "insert into journal (user_name, transaction_id, table_name, record_key, kind, changes) "
        "values ('SYSDBA', 0, 'PAY', '1', 'D', '')",
        "alter trigger PAY_JOURNAL inactive",
        "drop trigger PAY_JOURNAL",
        "create trigger JOURNAL_HIDE for pay active before delete position 0 as begin end",
        "alter trigger JOURNAL_GUARD inactive",
        "alter table journal drop changes",
        "drop table journal",
    };
    Database cashier;
    cashier.open(as(cashierA));
    for (const QString& sql : attempts) EXPECT_THROW(cashier.execute(sql), DbError) << sql.toStdString();
    cashier.close();
    // Whole entries are compared, so any changed field counts, not only the row count.
    EXPECT_EQ(journal(), before);

    // A mistaken grant of everything on the journal still changes nothing: the guard refuses.
    asAdministrator("grant all on journal to " + cashierA);
    // The same Database object is reopened after close.
    cashier.open(as(cashierA));
    for (const char* sql : {"delete from journal", "update journal set user_name = 'SYSDBA'"}) {
        try {
            cashier.execute(sql);
            ADD_FAILURE() << "allowed: " << sql;
        } catch (const DbError& e) {
            // The exact message the guard raises.
            EXPECT_EQ(e.text, "Записи журнала изменений может изменять и удалять только владелец базы данных");
        }
    }
    cashier.close();
    EXPECT_EQ(journal(), before);

    // The owner may.
    asAdministrator("delete from journal where kind = 'I'");
    EXPECT_EQ(journal().size(), before.size() - 1);
}

TEST_F(ServerJournal, APaymentChangedByOneCashierAndDeletedByAnotherShowsBothWithTheirUsers) {
    paymentChangedAndDeleted();
    TfrmJournal window(t->db());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList errors;
    window.setErrorHandler([&errors](const QString& text) { errors.append(text); });
    window.resize(1366, 700);
    window.show();
    window.setFilter({.table = "PAY"});
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const QAbstractItemModel& list = *window.view->list->sourceModel();
    // The filter on PAY leaves A's insert and update and B's delete, in that order.
    ASSERT_EQ(list.rowCount(), 3);
    // The list's columns are read by position, so these indexes follow the list's column order.
    const int userColumn = 1, kindColumn = 7;
    EXPECT_EQ(list.index(1, userColumn).data().toString(), cashierA);
    EXPECT_EQ(list.index(1, kindColumn).data().toString(), "Изменение");
    EXPECT_EQ(list.index(2, userColumn).data().toString(), cashierB);
    EXPECT_EQ(list.index(2, kindColumn).data().toString(), "Удаление");

    QTemporaryDir dir;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool gets the server password through ISC_PASSWORD, which the Firebird client reads,
    // rather than as an argument.
    env.insert("ISC_PASSWORD", server.password);
    tool.setProcessEnvironment(env);
    tool.start(QDir(QCoreApplication::applicationDirPath()).filePath("tav-cli"),
               {"--database", t->params().database, "--user", "SYSDBA", "journal", "--table", "PAY", "--key", "1",
                "--out", dir.filePath("journal.csv")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile csv(dir.filePath("journal.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Lines are split on CRLF; SkipEmptyParts drops the empty piece after the final line break.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // A's update of the amount: the user name as its own field, then the kind and the field's
    // label.
    const QString changed = lines.filter(cashierA + ",").filter(",Изменение,Сумма,").value(0);
    // The amounts are quoted because they hold decimal commas, and 1 500,00 groups thousands with
    // a non-breaking space.
    EXPECT_TRUE(changed.endsWith(",\"1\u00A0500,00\",\"500,00\"")) << changed.toStdString();
    // The deletion gives one line per field of the deleted payment: member, time, amount,
    // document, kind and box, six in all.
    EXPECT_EQ(lines.filter(cashierB + ",").filter(",Удаление,").size(), 6) << lines.join('\n').toStdString();
}
