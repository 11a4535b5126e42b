#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

const QStringList schema = {
    "create table fib$error_messages (constraint_name varchar(67) not null primary key,"
    " message_string varchar(200), fib$timestamp timestamp)",
    "create table kind (id smallint not null constraint pk_kind primary key)",
    "create table pay (member_id integer not null, stamp timestamp not null, kind smallint,"
    " amount double precision,"
    " constraint pk_pay primary key (member_id, stamp),"
    " constraint fk_pay_kind foreign key (kind) references kind (id),"
    " constraint chk_pay_amount check (amount <> 0))",
    "create exception e_closed 'Период закрыт'",
    "create trigger pay_bi for pay before insert as begin"
    " if (new.stamp < '2000-01-01') then exception e_closed; end",
    "create unique index uq_pay_amount on pay computed by (iif(kind = 1, amount, null))",
    "insert into kind values (1)",
    "insert into fib$error_messages (constraint_name, message_string)"
    " values ('PK_PAY', 'У человека уже есть платеж с этим временем')",
    "insert into fib$error_messages (constraint_name, message_string)"
    " values ('UQ_PAY_AMOUNT', 'Такая сумма уже внесена')",
};

DbError failureOf(Database& db, const QVariantMap& pay) {
    try {
        db.execute("insert into pay (member_id, stamp, kind, amount) values (:m, :s, :k, :a)", pay);
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "the insert went through";
    return DbError(DbError::Kind::Other, {});
}

} // namespace

TEST(ErrorTranslator, ShowsRegisteredTextsAndOnlyTheExceptionMessage) {
    TestDatabase t(schema);
    Database& db = t.db();
    const QDateTime stamp(QDate(2026, 1, 5), QTime(10, 0));
    db.execute("insert into pay values (1, :s, 1, 100)", {{"s", stamp}});

    struct Case { QVariantMap pay; DbError::Kind kind; QString text; QString constraint; };
    const Case cases[] = {
        {{{"m", 1}, {"s", stamp}, {"k", 1}, {"a", 5}}, DbError::Kind::UniqueKey,
         "У человека уже есть платеж с этим временем", "PK_PAY"},
        // A unique index is reported like a unique constraint, under its name.
        {{{"m", 3}, {"s", stamp}, {"k", 1}, {"a", 100}}, DbError::Kind::UniqueKey, "Такая сумма уже внесена",
         "UQ_PAY_AMOUNT"},
        // No registered text: the server's own, which names the constraint.
        {{{"m", 2}, {"s", stamp}, {"k", 9}, {"a", 5}}, DbError::Kind::ForeignKey, {}, "FK_PAY_KIND"},
        {{{"m", 2}, {"s", stamp}, {"k", 1}, {"a", 0}}, DbError::Kind::Check, {}, "CHK_PAY_AMOUNT"},
        {{{"m", 2}, {"s", QDateTime(QDate(1999, 1, 1), QTime())}, {"k", 1}, {"a", 1}}, DbError::Kind::Exception,
         "Период закрыт", {}},
        // A required column left empty: named in Russian (the dataset puts the field's label in).
        {{{"m", QVariant()}, {"s", stamp}, {"k", 1}, {"a", 7}}, DbError::Kind::MissingValue,
         "Не заполнено поле \"MEMBER_ID\"", "MEMBER_ID"},
    };
    for (const Case& c : cases) {
        const DbError e = failureOf(db, c.pay);
        EXPECT_EQ(e.kind, c.kind) << e.serverText.toStdString();
        EXPECT_EQ(e.constraint, c.constraint);
        if (c.text.isEmpty()) {
            EXPECT_EQ(e.text, e.serverText);
            EXPECT_TRUE(e.text.contains(c.constraint)) << e.text.toStdString();
        } else {
            EXPECT_EQ(e.text, c.text) << e.serverText.toStdString();
        }
        EXPECT_TRUE(e.hasServerMessage());
    }
    // The connection stays usable after every failure, and nothing half-written remains.
    EXPECT_EQ(db.selectValue("select count(*) from pay").toInt(), 1);
}
