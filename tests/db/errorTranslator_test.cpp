/*
 * Tests how failed statements become DbError values with a kind, a user-facing Russian text, the
 * constraint's name and the server's own text. The first test runs real inserts against a schema
 * with a primary key, a foreign key, a check, a trigger exception, a computed unique index and
 * registered constraint messages. The second test runs selects the server rejects. The third
 * builds ServerStatus entries by hand from the client library's isc_ codes and passes them
 * straight to translate, covering failures a test server cannot easily produce.
 */
#include "errorTranslator.h"
#include "testDatabase.h"

#include <ibase.h>

#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

// Rows in fib$error_messages map a constraint or index name to the text shown to the user. PK_PAY
// and UQ_PAY_AMOUNT have one; FK_PAY_KIND and CHK_PAY_AMOUNT do not, so they get built texts. The
// computed index is unique only among kind 1 payments, because iif gives null for every other
// kind.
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

// Runs one payment insert and returns the DbError it raises. If the insert succeeds, the test is
// marked failed and an error of kind Other with no text is returned.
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
    // One stored payment for member 1 at kind 1 and amount 100; the cases below collide with it or
    // break other rules.
    db.execute("insert into pay values (1, :s, 1, 100)", {{"s", stamp}});

    struct Case { QVariantMap pay; DbError::Kind kind; QString text; QString constraint; };
    // Case by case: the same member and time collide on PK_PAY. Member 3 with kind 1 and amount
    // 100 collides on the computed index. Kind 9 has no kinds row. Amount 0 fails the check. A
    // stamp before the trigger's bound raises e_closed. A null member_id leaves a required column
    // empty.
    const Case cases[] = {
        {{{"m", 1}, {"s", stamp}, {"k", 1}, {"a", 5}}, DbError::Kind::UniqueKey,
         "У человека уже есть платеж с этим временем", "PK_PAY"},
        // A unique index is reported like a unique constraint, under its name.
        {{{"m", 3}, {"s", stamp}, {"k", 1}, {"a", 100}}, DbError::Kind::UniqueKey, "Такая сумма уже внесена",
         "UQ_PAY_AMOUNT"},
        // No registered text: a Russian one naming the constraint, its table and the value at fault.
        {{{"m", 2}, {"s", stamp}, {"k", 9}, {"a", 5}}, DbError::Kind::ForeignKey,
         "Нет записи, на которую ссылается значение (ограничение FK_PAY_KIND таблицы PAY). Значение: (\"KIND\" = 9).",
         "FK_PAY_KIND"},
        {{{"m", 2}, {"s", stamp}, {"k", 1}, {"a", 0}}, DbError::Kind::Check,
         "Значение не прошло проверку CHK_PAY_AMOUNT таблицы PAY.", "CHK_PAY_AMOUNT"},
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
        EXPECT_EQ(e.text.toStdString(), c.text.toStdString()) << e.serverText.toStdString();
        // Every case came from the server, so each one keeps the server's message alongside the
        // translated text.
        EXPECT_TRUE(e.hasServerMessage());
    }
    // The connection stays usable after every failure, and nothing half-written remains.
    EXPECT_EQ(db.selectValue("select count(*) from pay").toInt(), 1);
}

// What the server says in English reaches the user in Russian, by the code;
// a failure the program has no words for says so in Russian, followed by the
// server's own text.
TEST(ErrorTranslator, ServerFailuresAreToldInRussianByTheirCodes) {
    // Each select must fail, and its translated text is compared whole; the server text is printed
    // only when they differ.
    TestDatabase t(schema);
    struct Case { const char* sql; QString text; };
    const Case cases[] = {
        {"select date '9999-12-31' + 1 from rdb$database",
         "Дата вне допустимого диапазона (с 01.01.0001 по 31.12.9999)."},
        {"select dateadd(8000 year to timestamp '2026-01-01 10:00') from rdb$database",
         "Дата и время вне допустимого диапазона (с 01.01.0001 по 31.12.9999)."},
        {"select cast('двадцать' as integer) from rdb$database", "Значение «двадцать» не подходит по типу."},
        {"select 1 / 0 from rdb$database", "Деление на ноль."},
        {"select cast('очень длинный текст' as varchar(5)) from rdb$database", "Текст длиннее, чем вмещает поле."},
    };
    for (const Case& c : cases) {
        try {
            t.db().select(c.sql);
            ADD_FAILURE() << c.sql << " went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text.toStdString(), c.text.toStdString()) << c.sql << ": " << e.serverText.toStdString();
        }
    }
    // A query the parser rejects gets a fixed prefix followed by the server's detail, which names
    // the unknown column.
    try {
        t.db().select("select no_such_column from kind");
        ADD_FAILURE() << "an unknown column went through";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text.startsWith("Ошибка в тексте запроса: ")) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("NO_SUCH_COLUMN")) << e.text.toStdString();
    }
}

// No server is involved: each status lists the codes with their arguments as the client library
// would report them. Where a second code follows, it picks the more specific text; for example, a
// network error followed by a read error is told as the server not running or not reachable.
TEST(ErrorTranslator, EveryCodeAUserMeetsHasRussianWords) {
    using Entry = ServerStatus::Entry;
    struct Case { QList<Entry> entries; DbError::Kind kind; QString text; };
    // isc_random is told apart by its argument: BLOB not found gets a text of its own, while any
    // other argument falls back to a general Russian sentence followed by the server's text.
    const Case cases[] = {
        {{{isc_random, {"BLOB not found"}}}, DbError::Kind::Other,
         "Примечание или фото записи изменил другой пользователь, пока оно читалось. Прочитайте запись заново."},
        {{{isc_bad_segstr_id, {}}}, DbError::Kind::Other,
         "Примечание или фото записи изменил другой пользователь, пока оно читалось. Прочитайте запись заново."},
        {{{isc_connect_reject, {}}}, DbError::Kind::LostConnection,
         "Сервер базы данных не ответил вовремя или отклонил соединение."},
        {{{isc_network_error, {"127.0.0.1"}}, {isc_net_read_err, {}}}, DbError::Kind::LostConnection,
         "Нет связи с сервером базы данных: сервер не запущен или недоступен по сети."},
        {{{isc_shutdown, {"/srv/tav.fdb"}}}, DbError::Kind::LostConnection, "База данных закрыта на обслуживание."},
        {{{isc_att_shutdown, {}}}, DbError::Kind::LostConnection,
         "Сервер базы данных остановлен или закрыл соединение."},
        {{{isc_req_sync, {}}}, DbError::Kind::Other, "Сбой обмена с сервером базы данных. Повторите действие."},
        {{{isc_cancelled, {}}}, DbError::Kind::Cancelled, "Операция прервана."},
        {{{isc_login, {}}}, DbError::Kind::Other, "Неверное имя пользователя или пароль."},
        {{{isc_io_error, {"open", "/srv/tav.fdb"}}, {isc_io_open_err, {}}}, DbError::Kind::Other,
         "Не удалось открыть файл базы данных «/srv/tav.fdb»."},
        {{{isc_no_priv, {"SELECT", "TABLE", "ANALITIC"}}}, DbError::Kind::Other, "Нет прав на SELECT (TABLE ANALITIC)."},
        {{{isc_lock_timeout, {}}}, DbError::Kind::Conflict,
         "Запись сейчас изменяет другой пользователь. Повторите попытку позже."},
        {{{isc_unique_key_violation, {"PK_PAY", "PAY"}}, {isc_idx_key_value, {"(\"MEMBER_ID\" = 1)"}}},
         DbError::Kind::UniqueKey, "Такая запись уже есть (ограничение PK_PAY таблицы PAY). Значение: (\"MEMBER_ID\" = 1)."},
        {{{isc_foreign_key, {"FK_PAY_MEMBER", "PAY"}}, {isc_foreign_key_references_present, {}}},
         DbError::Kind::ForeignKey,
         "На запись ссылаются другие записи, поэтому ее нельзя удалить или изменить (ограничение FK_PAY_MEMBER таблицы PAY)."},
        {{{isc_random, {"something new"}}}, DbError::Kind::Other,
         "Сервер базы данных сообщил об ошибке: something new"},
    };
    for (const Case& c : cases) {
        ServerStatus status;
        status.entries = c.entries;
        // The server text is the first entry's first argument, or a fixed word when that entry has
        // none.
        status.text = c.entries.first().args.value(0, "server text");
        const DbError e = translate(status, {});
        EXPECT_EQ(e.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(e.text.toStdString(), c.text.toStdString());
    }
}
