/*
 * Checks the text helpers that rewrite SQL before the server sees it. They turn named parameters
 * into positional placeholders, merge extra conditions into a select's own WHERE, and find
 * column-to-parameter equalities in a query. Each test is a table of input and expected text, so a
 * new case is one more row.
 */
#include "sqlText.h"

#include <gtest/gtest.h>

using namespace tav;

// Parameter names come back upper-cased in placeholder order, and a repeated name appears once per
// use. Colons inside quoted strings, after doubled quotes, in line and block comments and in
// double-quoted text stay as they are, as the second and third cases show.
TEST(SqlText, NamedParametersBecomePlaceholders) {
    struct Case { const char* sql; const char* positional; QStringList params; };
    const Case cases[] = {
        {"update pay set amount=:AMOUNT where member_id=:OLD_MEMBER_ID and stamp=:old_stamp",
         "update pay set amount=? where member_id=? and stamp=?", {"AMOUNT", "OLD_MEMBER_ID", "OLD_STAMP"}},
        {"select * from x where a=':not' and b=:b -- :c\n and d=\":e\" /* :f */",
         "select * from x where a=':not' and b=? -- :c\n and d=\":e\" /* :f */", {"B"}},
        {"select 'it''s :x' from y where z = :Z1", "select 'it''s :x' from y where z = ?", {"Z1"}},
        {"insert into t values (:A, :A)", "insert into t values (?, ?)", {"A", "A"}},
        {"select a from b", "select a from b", {}},
    };
    for (const Case& c : cases) {
        const PositionalSql p = toPositional(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(p.params, c.params) << c.sql;
    }
}

// Each condition is wrapped in parentheses and joined with "and". An existing WHERE is wrapped
// too, so "x=1 or y=2" cannot bind to the added condition. The new WHERE goes before the
// statement's own ORDER BY or GROUP BY, never before one in a subquery or a string.
TEST(SqlText, ConditionsJoinTheTopLevelWhere) {
    struct Case { const char* select; QStringList conditions; const char* expected; };
    const Case cases[] = {
        {"select * from member order by f", {"check_info=1"},
         "select * from member where (check_info=1) order by f"},
        {"select * from member", {"a=1", "b=2"}, "select * from member where (a=1) and (b=2)"},
        {"select * from m where x=1 or y=2 order by f", {"a=1"},
         "select * from m where (x=1 or y=2) and (a=1) order by f"},
        // WHERE and ORDER BY inside subqueries of the select list are not the statement's own.
        {"select (select sum(amount) from pay where member_id=m.id) s, (select first 1 x from y order by x) from m order by s",
         {"a=1"},
         "select (select sum(amount) from pay where member_id=m.id) s, (select first 1 x from y order by x) from m "
         "where (a=1) order by s"},
        {"select * from m where f = 'order by' group by f", {"a=1"},
         "select * from m where (f = 'order by') and (a=1) group by f"},
        {"select * from m", {}, "select * from m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withConditions(QString::fromUtf8(c.select), c.conditions), QString::fromUtf8(c.expected)) << c.select;
}

// Each link pairs the column with the parameter, both upper-cased and with any table alias
// dropped, whichever side of "=" the parameter stands on. A comparison other than equality gives
// no link.
TEST(SqlText, EqualityLinksNameColumnAndParameter) {
    EXPECT_EQ(equalityLinks("select * from renter where box_id=:MAS_ID order by 1"),
              (QList<ParamLink>{{"BOX_ID", "MAS_ID"}}));
    EXPECT_EQ(equalityLinks("select * from driver d where d.car_n = :gos_number"),
              (QList<ParamLink>{{"CAR_N", "GOS_NUMBER"}}));
    EXPECT_EQ(equalityLinks("select * from box where :id = owner_id"), (QList<ParamLink>{{"OWNER_ID", "ID"}}));
    EXPECT_TRUE(equalityLinks("select * from box where owner_id > :id").isEmpty());
}
