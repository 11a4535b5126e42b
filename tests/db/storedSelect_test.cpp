// Stored statements run by the program: a plain SELECT runs, anything that
// could draw or set a generator value is refused before it runs, however it
// is spelt or hidden in the database's objects.
#include "error.h"
#include "statement.h"
#include "storedSelect.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

// Objects that draw a generator in every way the server offers, and harmless
// ones beside them.
const QStringList objects = {
    "create sequence G",
    "create table T (A integer)",
    "insert into T values (1)",
    "create table WITH_COUNTER (A integer, B computed by (gen_id(G, 1)))",
    "insert into WITH_COUNTER (A) values (1)",
    "create procedure DRAW returns (N bigint) as begin N = gen_id(G, 1); suspend; end",
    "create procedure DYNAMIC returns (N bigint) as begin "
    "execute statement 'select gen_' || 'id(G, 1) from rdb$database' into N; suspend; end",
    "create function NEXT_ONE returns bigint as begin return next value for G; end",
    "create procedure VIA_FUNCTION returns (N bigint) as begin N = NEXT_ONE(); suspend; end",
    "create procedure VIA_PROCEDURE returns (N bigint) as begin select N from DRAW into N; suspend; end",
    "create view COUNTER_VIEW as select gen_id(G, 1) as N from rdb$database",
    "create view OVER_VIEW as select N from COUNTER_VIEW",
    "create package PK as begin function PF returns bigint; end",
    "create package body PK as begin function PF returns bigint as begin return gen_id(G, 1); end end",
    "create procedure \"lower draw\" returns (N bigint) as begin N = gen_id(G, 1); suspend; end",
    "create procedure DOUBLE_IT (X integer) returns (Y integer) as begin Y = 2 * X; suspend; end",
    "create function TWICE (X integer) returns integer as begin return 2 * X; end",
    "create view PLAIN_VIEW as select A from T",
    // A domain's check is worked out by a cast and for a procedure's parameters and variables.
    "create domain COUNTING integer check (value is null or value <> gen_id(G, 1))",
    "create domain CHECKED integer check (value is null or value <> (select N from DRAW))",
    "create domain POSITIVE integer check (value > 0)",
    "create procedure BY_PARAMETER (X COUNTING) returns (Y integer) as begin Y = X; suspend; end",
    "create procedure BY_VARIABLE returns (Y integer) as declare V COUNTING; begin V = 5; Y = V; suspend; end",
    "create procedure \"a\"\"b\" returns (N bigint) as begin N = gen_id(G, 1); suspend; end",
};

// What becomes of a statement: the guard refuses it, it runs, or the guard lets
// it through and the database does not take it (a look-alike is no call).
enum Outcome { refused, runs, notTaken };

struct Case {
    const char* sql;
    Outcome outcome;
};

qint64 generatorValue(Database& db) { return db.selectValue("select gen_id(G, 0) from rdb$database").toLongLong(); }

} // namespace

TEST(StoredSelect, EveryWayOfDrawingAGeneratorIsRefusedAndTheGeneratorStaysWhereItWas) {
    TestDatabase t(objects);
    const Case cases[] = {
        // The plain forms, and the reset that collides the next numbers.
        {"select gen_id(G, 1) from rdb$database", refused},
        {"select gen_id(G, -gen_id(G, 0)) from rdb$database", refused},
        {"select next value for G from rdb$database", refused},
        {"SELECT Gen_Id(G, 1000) from rdb$database", refused},
        // Q-strings with every delimiter: the quote inside does not end the literal.
        {"select q'{'}' as A, gen_id(G, 1000) as B from rdb$database", refused},
        {"select q'<'>' as A, gen_id(G, 1000) as B from rdb$database", refused},
        {"select q'(')' as A, gen_id(G, 1000) as B from rdb$database", refused},
        {"select q'[']' as A, gen_id(G, 1000) as B from rdb$database", refused},
        {"select q'!'!' as A, gen_id(G, 1000) as B from rdb$database", refused},
        {"select Q'#'#' as A, next value for G as B from rdb$database", refused},
        {"select x'41' as A, gen_id(G, 1) as B from rdb$database", refused},
        {"select _win1251'a''' as A, gen_id(G, 1) as B from rdb$database", refused},
        // Comments and blanks of every kind between the words.
        {"select next/**/value/* x */for G from rdb$database", refused},
        {"select next -- a\nvalue --b\r for G from rdb$database", refused},
        {"select 1 -- note\r, gen_id(G, 1) from rdb$database", refused},
        {"select 1 /* gen_id(G, 1) */ from rdb$database", refused},
        {"select 1 as \"gen_id\" from rdb$database", refused},
        {"select 'gen_id(G, 1)' from rdb$database", refused},
        {"select 1gen_id(G, 1) from rdb$database", refused},
        {"select \"GEN_ID\"(G, 1) from rdb$database", refused},
        {"select Жgen_id(G, 1) from rdb$database", refused},
        // Objects that draw one, directly or through others, and what cannot be read.
        {"select N from DRAW", refused},
        {"select * from draw", refused},
        {"select N from \"DRAW\"", refused},
        {"select N from DYNAMIC", refused},
        {"select NEXT_ONE() from rdb$database", refused},
        {"select N from VIA_FUNCTION", refused},
        {"select N from VIA_PROCEDURE", refused},
        {"select N from COUNTER_VIEW", refused},
        {"select N from OVER_VIEW", refused},
        {"select PK.PF() from rdb$database", refused},
        {"select B from WITH_COUNTER", refused},
        {"select * from WITH_COUNTER", refused},
        {"select N from \"lower draw\"", refused},
        {"select q'{'}' as A, N from DRAW", refused},
        {"select 1 from rdb$database where exists (select N from /* */ DRAW)", refused},
        {"select cast(5 as COUNTING) from rdb$database", refused},
        {"select cast(1 as checked) from rdb$database", refused},
        {"select Y from BY_PARAMETER(5)", refused},
        {"select Y from BY_VARIABLE", refused},
        {"select N from \"a\"\"b\"", refused},
        {"with recursive R (K) as (select 1 from rdb$database union all select K + 1 from R where K < 3) "
         "select (select first 1 A from (select A from (select N as A from DRAW))) from R",
         refused},
        // What the database does not read as a call: look-alike letters (the server
        // reads no Cyrillic name, the file's code page holds no wide Latin), a line
        // comment that a carriage return ends.
        {"select gеn_id(G, 1) from rdb$database", notTaken},
        {"select ｇｅｎ＿ｉｄ(G, 1) from rdb$database", notTaken},
        {"select next --x\rX\nvalue for G from rdb$database", notTaken},
        // Not a plain select.
        {"execute block returns (N bigint) as begin N = gen_id(G, 1); suspend; end", refused},
        {"/* select */ execute block returns (N bigint) as begin N = 1; suspend; end", refused},
        {"execute procedure DRAW", refused},
        {"select A from T with lock", refused},
        {"select A from T for update", refused},
        {"update T set A = 2", refused},
        {"", refused},
        // Harmless statements run, also when they name harmless objects or look alike.
        {"select A from T", runs},
        {"  -- payments\n/* all */ SELECT A from T", runs},
        {"with x as (select A from T) select A from x", runs},
        {"select Y from DOUBLE_IT(21)", runs},
        {"select TWICE(A) from T", runs},
        {"select A from PLAIN_VIEW", runs},
        {"select cast(A as POSITIVE) from T", runs},
        {"select A from WITH_COUNTER", refused},   // the table computes B: refused as a whole
        {"select rdb$generator_name, rdb$generator_id from rdb$generators", runs},
        {"select q'{with lock}' as \"for update\" from rdb$database", runs},
        {"select 'with lock' as \"for update\" from rdb$database", runs},
        {"select 'a drawing' as DRAWN, 1 as GEN_IDX, 2 as NEXT_VALUE from rdb$database", runs},
        // A dangerous name counts wherever the text spells it, in a string too.
        {"select 'draw' from rdb$database", refused},
    };
    Database& db = t.db();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const qint64 before = generatorValue(db);
        Outcome outcome = runs;
        try {
            StoredSelectGuard guard(db);
            const std::unique_ptr<Statement> statement = guard.prepare(QString::fromUtf8(c.sql));
            statement->fetchAll();
        } catch (const RefusedStatement& refusal) {
            EXPECT_TRUE(refusal.text.startsWith("Запрос не выполнен: ")) << refusal.text.toStdString();
            outcome = refused;
        } catch (const Error& failure) {
            outcome = notTaken;
            if (c.outcome != notTaken) ADD_FAILURE() << "the server got it: " << failure.text.toStdString();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(generatorValue(db), before);
    }
}

TEST(StoredSelect, TheRefusalNamesTheObjectAndWhyInRussian) {
    TestDatabase t(objects);
    struct Reason {
        const char* sql;
        const char* message;
    };
    const Reason reasons[] = {
        {"select gen_id(G, 1) from rdb$database",
         "Запрос не выполнен: сохраненный запрос не может брать значения генераторов (GEN_ID)."},
        {"select N from VIA_FUNCTION",
         "Запрос не выполнен: сохраненный запрос не может брать значения генераторов. "
         "Процедура «VIA_FUNCTION» берет их через функцию «NEXT_ONE»."},
        {"select N from DYNAMIC",
         "Запрос не выполнен: сохраненный запрос не может брать значения генераторов. "
         "Процедура «DYNAMIC» выполняет динамический SQL, и проверить это нельзя."},
        {"select B from WITH_COUNTER",
         "Запрос не выполнен: сохраненный запрос не может брать значения генераторов. "
         "Таблица «WITH_COUNTER» берет их."},
        {"select Y from BY_PARAMETER(1)",
         "Запрос не выполнен: сохраненный запрос не может брать значения генераторов. "
         "Процедура «BY_PARAMETER» берет их через домен «COUNTING»."},
        {"execute procedure DRAW", "Запрос не выполнен: выполняются только запросы SELECT, читающие данные."},
    };
    for (const Reason& r : reasons) {
        try {
            StoredSelectGuard(t.db()).prepare(QString::fromUtf8(r.sql));
            ADD_FAILURE() << r.sql << " was not refused";
        } catch (const RefusedStatement& refused) {
            EXPECT_EQ(refused.text, QString::fromUtf8(r.message));
        }
    }
}
