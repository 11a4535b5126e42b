// The cooperative's roles (roles.sql, as installRoles runs it): a cashier and the board each do what
// their work needs and nothing more. On the embedded engine, which takes any
// user name without a password but checks the rights of the user and role.
#include "journalSchema.h"
#include "memberTotals.h"
#include "serverUsers.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

class Roles : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed twice: a second run finds the roles and grants again.
        installRoles(demo.db());
        installRoles(demo.db());
        demo.db().execute(QStringLiteral("grant TAV_KASSIR to KASSIR1"));
        demo.db().execute(QStringLiteral("grant TAV_PRAVLENIE to PREDSEDATEL"));
        member = demo.db().selectValue(QStringLiteral("select min(ID) from MEMBER")).toInt();
    }
    std::unique_ptr<Database> as(const QString& user, const QString& role) const {
        ConnectParams params = demo.params();
        params.user = user;
        params.role = role;
        auto db = std::make_unique<Database>();
        db->open(params);
        return db;
    }
    TestDatabase demo{TestDatabase::Content::Demo};
    int member = 0;
};

} // namespace

TEST_F(Roles, EachRoleMayDoWhatItsWorkNeedsAndNothingMore) {
    struct Case {
        const char* user;
        const char* role;
        QString sql;
        bool allowed;
    };
    const QString m = QString::number(member);
    const Case cases[] = {
        {"KASSIR1", "TAV_KASSIR", "select count(*) from MEMBER", true},
        {"KASSIR1", "TAV_KASSIR", "insert into PAY (MEMBER_ID, STAMP, AMOUNT, KIND) values (" + m + ", '2026-12-01 10:00', 500, 1)", true},
        {"KASSIR1", "TAV_KASSIR", "update PAY set DOC = 'ПКО 1' where MEMBER_ID = " + m + " and STAMP = '2026-12-01 10:00'", true},
        {"KASSIR1", "TAV_KASSIR", "insert into SHEMA (ANALITIC_ID, NAME) values (null, 'моя')", true},
        {"KASSIR1", "TAV_KASSIR", "select count(*) from BOX_LIST(" + m + ")", true},
        {"KASSIR1", "TAV_KASSIR", "select count(fio(F, I, O)) from MEMBER", true},
        {"KASSIR1", "TAV_KASSIR", "delete from PAY where MEMBER_ID = " + m, false},
        {"KASSIR1", "TAV_KASSIR", "update MEMBER set F = 'Иванов' where ID = " + m, false},
        {"KASSIR1", "TAV_KASSIR", "insert into ELECTRO values ('2030-01-01', 9.99)", false},
        {"KASSIR1", "TAV_KASSIR", "delete from IBE$REPORTS", false},
        {"KASSIR1", "TAV_KASSIR", "update MEMBER_TOTALS set DUES = 0", false},
        {"KASSIR1", "", "select count(*) from MEMBER", false},   // the role is what gives the rights
        {"PREDSEDATEL", "TAV_PRAVLENIE", "insert into MEMBER (ID, F) values (next value for GEN_MEMBER_ID, 'Новый')", true},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "select count((select BOXLIST from UNDER_LIST(ID)) || fio(F, I, O)) from MEMBER", true},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "update ELECTRO set TARIF = TARIF where DATE_ > '2000-01-01'", true},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "delete from PAY where MEMBER_ID = " + m + " and STAMP = '2026-12-01 10:00'", true},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "update IBE$REPORTS set IBE$REPORT_NAME = 'x'", false},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "insert into INTERFACE values ('Evil')", false},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "drop table PAY", false},
        {"PREDSEDATEL", "TAV_PRAVLENIE", "insert into MEMBER_TOTALS values (1, 0, 1, 1, 0, 0)", false},
        {"PREDSEDATEL", "TAV_KASSIR", "select count(*) from MEMBER", false},   // a role not granted to the user
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2: %3").arg(c.user, c.role, c.sql).toStdString());
        bool done = true;
        try {
            as(c.user, c.role)->execute(c.sql);
        } catch (const Error&) {
            done = false;
        }
        EXPECT_EQ(done, c.allowed);
    }
}

// A table added to the schema and forgotten here would leave both roles unable to open a window on it.
TEST_F(Roles, BothRolesReadEveryTable) {
    const QString unreadable = demo.db().selectValue(QStringLiteral(
        "select list(trim(r.rdb$relation_name) || '/' || trim(x.ROLE_NAME)) from rdb$relations r "
        "cross join (select 'TAV_KASSIR' as ROLE_NAME from rdb$database union all "
        "            select 'TAV_PRAVLENIE' from rdb$database) x "
        "where coalesce(r.rdb$system_flag, 0) = 0 and not exists (select * from rdb$user_privileges p "
        "  where p.rdb$relation_name = r.rdb$relation_name and p.rdb$user = x.ROLE_NAME and p.rdb$privilege = 'S')"))
                                   .toString();
    EXPECT_EQ(unreadable, QString());
}

// Roles made before the persons' payment totals existed read them once the
// database tool has added them.
TEST_F(Roles, RolesOfAnOlderDatabaseReadTheTotalsOnceTheyAreAdded) {
    for (const char* role : {"TAV_KASSIR", "TAV_PRAVLENIE"})
        demo.db().execute(QStringLiteral("revoke select on MEMBER_TOTALS from %1").arg(QString::fromLatin1(role)));
    EXPECT_THROW(as("KASSIR1", "TAV_KASSIR")->selectValue("select count(*) from MEMBER_TOTALS"), Error);
    installMemberTotals(demo.db());
    EXPECT_GT(as("KASSIR1", "TAV_KASSIR")->selectValue("select count(*) from MEMBER_TOTALS").toInt(), 100);
    EXPECT_GT(as("PREDSEDATEL", "TAV_PRAVLENIE")->selectValue("select count(*) from MEMBER_TOTALS").toInt(), 100);
}

// A database made by an older program lacks tables the grants name: the roles
// are not half made, the message says how to bring the database up to date.
TEST(RolesOfAnOlderDatabase, WaitForTheDatabaseToolAndThenInstall) {
    TestDatabase older{TestDatabase::Content::SchemaScript};
    try {
        installRoles(older.db());
        ADD_FAILURE() << "roles installed into a database without the journal and the totals";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.contains(QStringLiteral("нет таблиц JOURNAL, MEMBER_TOTALS"))) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains(QStringLiteral("tav-mkdb --upgrade"))) << e.text.toStdString();
    }
    EXPECT_EQ(older.db().selectValue(QStringLiteral("select count(*) from rdb$roles where rdb$role_name starting 'TAV_'")).toInt(), 0);
    installJournal(older.db());
    installMemberTotals(older.db());
    installRoles(older.db());
    EXPECT_EQ(older.db().selectValue(QStringLiteral("select count(*) from rdb$roles where rdb$role_name starting 'TAV_'")).toInt(), 2);
}
