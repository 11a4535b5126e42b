// Stored statements run by the program: a plain SELECT runs, anything that
// could draw or set a generator value is refused before it runs, however it
// is spelt or hidden in the database's objects.
#include "dbError.h"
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
};

struct Case {
    const char* sql;
    bool runs;
};

qint64 generatorValue(Database& db) { return db.selectValue("select gen_id(G, 0) from rdb$database").toLongLong(); }

} // namespace

TEST(StoredSelect, EveryWayOfDrawingAGeneratorIsRefusedAndTheGeneratorStaysWhereItWas) {
    TestDatabase t(objects);
    const Case cases[] = {
        // The plain forms, and the reset that collides the next numbers.
        {"select gen_id(G, 1) from rdb$database", false},
        {"select gen_id(G, -gen_id(G, 0)) from rdb$database", false},
        {"select next value for G from rdb$database", false},
        {"SELECT Gen_Id(G, 1000) from rdb$database", false},
        // Q-strings with every delimiter: the quote inside does not end the literal.
        {"select q'{'}' as A, gen_id(G, 1000) as B from rdb$database", false},
        {"select q'<'>' as A, gen_id(G, 1000) as B from rdb$database", false},
        {"select q'(')' as A, gen_id(G, 1000) as B from rdb$database", false},
        {"select q'[']' as A, gen_id(G, 1000) as B from rdb$database", false},
        {"select q'!'!' as A, gen_id(G, 1000) as B from rdb$database", false},
        {"select Q'#'#' as A, next value for G as B from rdb$database", false},
        {"select x'41' as A, gen_id(G, 1) as B from rdb$database", false},
        {"select _win1251'a''' as A, gen_id(G, 1) as B from rdb$database", false},
        // Comments and blanks of every kind between the words.
        {"select next/**/value/* x */for G from rdb$database", false},
        {"select next -- a\nvalue --b\r for G from rdb$database", false},
        {"select 1 -- note\r, gen_id(G, 1) from rdb$database", false},
        {"select 1 /* gen_id(G, 1) */ from rdb$database", false},
        {"select 1 as \"gen_id\" from rdb$database", false},
        {"select 'gen_id(G, 1)' from rdb$database", false},
        {"select 1gen_id(G, 1) from rdb$database", false},
        {"select \"GEN_ID\"(G, 1) from rdb$database", false},
        {"select Жgen_id(G, 1) from rdb$database", false},
        // Objects that draw one, directly or through others, and what cannot be read.
        {"select N from DRAW", false},
        {"select * from draw", false},
        {"select N from \"DRAW\"", false},
        {"select N from DYNAMIC", false},
        {"select NEXT_ONE() from rdb$database", false},
        {"select N from VIA_FUNCTION", false},
        {"select N from VIA_PROCEDURE", false},
        {"select N from COUNTER_VIEW", false},
        {"select N from OVER_VIEW", false},
        {"select PK.PF() from rdb$database", false},
        {"select B from WITH_COUNTER", false},
        {"select * from WITH_COUNTER", false},
        {"select N from \"lower draw\"", false},
        {"select q'{'}' as A, N from DRAW", false},
        {"select 1 from rdb$database where exists (select N from /* */ DRAW)", false},
        // Not a plain select.
        {"execute block returns (N bigint) as begin N = gen_id(G, 1); suspend; end", false},
        {"/* select */ execute block returns (N bigint) as begin N = 1; suspend; end", false},
        {"execute procedure DRAW", false},
        {"select A from T with lock", false},
        {"select A from T for update", false},
        {"update T set A = 2", false},
        {"", false},
        // Harmless statements run, also when they name harmless objects or look alike.
        {"select A from T", true},
        {"  -- payments\n/* all */ SELECT A from T", true},
        {"with x as (select A from T) select A from x", true},
        {"select Y from DOUBLE_IT(21)", true},
        {"select TWICE(A) from T", true},
        {"select A from PLAIN_VIEW", true},
        {"select A from WITH_COUNTER", false},   // the table computes B: refused as a whole
        {"select rdb$generator_name, rdb$generator_id from rdb$generators", true},
        {"select q'{with lock}' as \"for update\" from rdb$database", true},
        {"select 'with lock' as \"for update\" from rdb$database", true},
        {"select 'a drawing' as DRAWN, 1 as GEN_IDX, 2 as NEXT_VALUE from rdb$database", true},
        // A dangerous name counts wherever the text spells it, in a string too.
        {"select 'draw' from rdb$database", false},
    };
    Database& db = t.db();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const qint64 before = generatorValue(db);
        bool ran = false;
        try {
            StoredSelectGuard guard(db);
            const std::unique_ptr<Statement> statement = guard.prepare(QString::fromUtf8(c.sql));
            statement->fetchAll();
            ran = true;
        } catch (const RefusedStatement& refused) {
            EXPECT_TRUE(refused.text.startsWith("Запрос не выполнен: ")) << refused.text.toStdString();
        } catch (const DbError& failure) {
            ADD_FAILURE() << "the server got it: " << failure.text.toStdString();
        }
        EXPECT_EQ(ran, c.runs);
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
