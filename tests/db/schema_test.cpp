// The contracts of the database that the windows rely on: balances, box
// lists, tariffs, the short name, previous meter readings and the keys and
// constraints with their texts.
#include "dataset.h"
#include "testDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

// Each test gets a fresh TestDatabase built from the Schema content, so the procedures,
// constraints and reference rows under test come with it. The helpers below insert minimal rows
// through named parameters.
struct SchemaTest : ::testing::Test {
    TestDatabase t{TestDatabase::Content::Schema};
    Database& db() { return t.db(); }

    // Inserts a member with an explicit id. The defaults fill all three name parts; the short-name
    // test passes empty strings instead to reach the cases where a part is missing.
    void person(int id, const QString& f = "Иванов", const QString& i = "Иван", const QString& o = "Петрович") {
        db().execute("insert into member (id, f, i, o) values (:id, :f, :i, :o)", {{"id", id}, {"f", f}, {"i", i}, {"o", o}});
    }
    // The owner is a QVariant so that a caller can pass an id that no member has, or null.
    void box(int id, QVariant owner) {
        db().execute("insert into box (id, owner_id) values (:id, :owner)", {{"id", id}, {"owner", owner}});
    }
    // boxId and counter default to an invalid QVariant, which binds as null. old_counter and
    // old_date are always written as null, so whatever the previous-reading test reads back in
    // them was filled in by the database.
    void pay(int member, const QDateTime& stamp, QVariant amount, QVariant kind, QVariant boxId = {},
             QVariant counter = {}) {
        db().execute("insert into pay (member_id, stamp, amount, kind, box_id, counter, old_counter, old_date)"
                     " values (:m, :s, :a, :k, :b, :c, null, null)",
                     {{"m", member}, {"s", stamp}, {"a", amount}, {"k", kind}, {"b", boxId}, {"c", counter}});
    }
    // Column order, as the tests index it: 0 is dues (sum of amounts whose kind is not 2), 1 is
    // electricity (kind 2), 2 box_list, 3 under_list, 4 rent_list, 5 rentunder_list. value(0)
    // gives an empty list when no member has the id.
    QVariantList personRow(int id) {
        return db()
            .select("select (select sum(amount) from pay where member_id=member.id and kind<>2) balans,"
                    " (select sum(amount) from pay where member_id=member.id and kind=2) elbalans,"
                    " (select boxlist from box_list(id)) box_list, (select boxlist from under_list(id)) under_list,"
                    " (select boxlist from rent_list(id)) rent_list,"
                    " (select boxlist from rentunder_list(id)) rentunder_list"
                    " from member where id = :id",
                    {{"id", id}})
            .value(0);
    }
    // Stamps default to 12:00. The tariff test builds midnight itself where it needs the exact
    // start of a day.
    static QDateTime at(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
};

} // namespace

// Traced for member 1: dues = 100.5 - 30 + 1000 = 1070.5; electricity = 250.25. The row with a
// null kind drops out of both sums, because neither kind<>2 nor kind=2 is true for null. Member 2
// has no pay rows, so both sums are null, not zero.
TEST_F(SchemaTest, BalancesSplitElectricityFromDuesAndStayNullWithoutPayments) {
    person(1);
    person(2);
    pay(1, at(2026, 1, 1), 100.5, 1);
    pay(1, at(2026, 1, 2), -30, 5);        // any kind but 2 counts as dues
    pay(1, at(2026, 1, 3), 250.25, 2);
    pay(1, at(2026, 1, 4), 1000, 9);       // a kind that the list of kinds does not hold
    pay(1, at(2026, 1, 5), 7, QVariant()); // no kind: in neither balance
    const QVariantList one = personRow(1);
    EXPECT_DOUBLE_EQ(one[0].toDouble(), 1070.5);
    EXPECT_DOUBLE_EQ(one[1].toDouble(), 250.25);
    const QVariantList two = personRow(2);
    EXPECT_TRUE(two[0].isNull());
    EXPECT_TRUE(two[1].isNull());
}

TEST_F(SchemaTest, BoxListsBySignAndBoxZeroInNone) {
    person(1);
    person(2);
    // Owner 1 gets positive, negative and zero box numbers, inserted out of order.
    for (int id : {107, 12, 15, -3, -21, 0}) box(id, 1);
    db().execute("insert into renter (box_id, member_id, br_id) values (12, 2, 1)");
    db().execute("insert into renter (box_id, member_id, br_id) values (-3, 2, 1)");
    db().execute("insert into renter (box_id, member_id, br_id) values (0, 2, 1)");
    const QVariantList owner = personRow(1);
    // Positive boxes come in numeric order (12, 15, 107), not in insertion order or text order.
    EXPECT_EQ(owner[2].toString(), "12, 15, 107");
    // Negative boxes go to under_list, listed -3 before -21. Box 0 appears in no list, whether it
    // is owned or rented.
    EXPECT_EQ(owner[3].toString(), "-3, -21");
    // Null and empty are both accepted for a list with nothing in it, so the test does not fix
    // which one the procedure returns.
    EXPECT_TRUE(owner[4].isNull() || owner[4].toString().isEmpty());
    const QVariantList renter = personRow(2);
    EXPECT_TRUE(renter[2].isNull() || renter[2].toString().isEmpty());
    // The renter's boxes show only in rent_list and rentunder_list, split by sign like the
    // owner's; the rented box 0 again shows nowhere.
    EXPECT_EQ(renter[4].toString(), "12");
    EXPECT_EQ(renter[5].toString(), "-3");
}

// 100 five-digit ids joined by ", " would take 100*5 + 99*2 = 698 characters. The list must be cut
// to at most 250, still start with the lowest ids and end with "...".
TEST_F(SchemaTest, LongBoxListEndsShortEnoughForItsColumn) {
    person(1);
    for (int id = 10000; id < 10100; ++id) box(id, 1);
    const QString list = personRow(1)[2].toString();
    EXPECT_LE(list.size(), 250);
    EXPECT_TRUE(list.startsWith("10000, 10001"));
    EXPECT_TRUE(list.endsWith("...")) << list.toStdString();
}

// The subquery takes the electro row with the latest date_ that is not after the stamp. A payment
// on 2019-12-31 finds no row and gets null. A payment at exactly 00:00 on 2020-07-01 already gets
// the tariff that applies from that day, because the comparison is <=.
TEST_F(SchemaTest, TariffIsTheLatestNotAfterThePayment) {
    person(1);
    const char* tariffOf = "select (select tarif from electro where electro.date_<=pay.stamp order by date_ desc rows 1)"
                           " from pay where member_id = 1 and stamp = :s";
    const QDateTime before = at(2019, 12, 31), onTheDay = QDateTime(QDate(2020, 7, 1), QTime(0, 0)),
                    inside = at(2021, 3, 1);
    // Three kind-2 payments of 1 each; only their stamps matter.
    for (const QDateTime& s : {before, onTheDay, inside}) pay(1, s, 1, 2);
    EXPECT_TRUE(db().selectValue(tariffOf, {{"s", before}}).isNull());
    EXPECT_DOUBLE_EQ(db().selectValue(tariffOf, {{"s", onTheDay}}).toDouble(), 4.85);
    EXPECT_DOUBLE_EQ(db().selectValue(tariffOf, {{"s", inside}}).toDouble(), 4.85);
}

// fio must give the surname followed by a dotted initial for each non-empty given part, and its
// result column must be named FIO.
TEST_F(SchemaTest, ShortNameIsSurnameAndInitialsUnderTheColumnNameFio) {
    person(1, "Петрова", "Анна", "Сергеевна");
    person(2, "Сидоров", "Олег", "");
    person(3, "Кузнецов", "", "");
    auto statement = db().prepare("select fio(f,i,o) from member order by id");
    const QList<QVariantList> rows = statement->fetchAll();
    // The name comes from the prepared statement's column metadata.
    EXPECT_EQ(statement->columns()[0].name, "FIO");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toString(), "Петрова А.С.");
    EXPECT_EQ(rows[1][0].toString(), "Сидоров О.");
    EXPECT_EQ(rows[2][0].toString(), "Кузнецов");
}

// For each kind-2 payment the database fills old_counter and old_date from the latest earlier
// kind-2 reading of the same box, and q as counter minus old_counter (1300 - 1000 = 300). The test
// checks that neighbouring rows are recomputed after an insert in the middle, a counter change, a
// move and a delete.
TEST_F(SchemaTest, PreviousReadingFollowsInsertsUpdatesAndDeletesInTheMiddle) {
    person(1);
    box(5, 1);
    box(6, 1);
    pay(1, at(2026, 1, 10), 0, 2, 5, 1000);
    pay(1, at(2026, 3, 10), 0, 2, 5, 1300);
    pay(1, at(2026, 2, 10), 0, 1, 5);          // dues: no reading
    pay(1, at(2026, 2, 20), 0, 2, 6, 50);      // another box's meter
    auto readingOf = [&](const QDateTime& s) {
        const QVariantList r = db().select("select old_counter, old_date, q from pay where member_id = 1 and stamp = :s",
                                           {{"s", s}})
                                   .value(0);
        return std::make_tuple(r.value(0), r.value(1).toDate(), r.value(2));
    };
    auto [c1, d1, q1] = readingOf(at(2026, 3, 10));
    EXPECT_EQ(c1.toInt(), 1000);
    EXPECT_EQ(d1, QDate(2026, 1, 10));
    EXPECT_EQ(q1.toInt(), 300);
    // The first reading of box 5 has nothing before it.
    EXPECT_TRUE(std::get<0>(readingOf(at(2026, 1, 10))).isNull());
    // Box 6's reading ignores box 5's earlier readings.
    EXPECT_TRUE(std::get<0>(readingOf(at(2026, 2, 20))).isNull());

    pay(1, at(2026, 2, 15), 0, 2, 5, 1100);    // a reading slipped in between
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 2, 15))).toInt(), 1000);
    // The March row now points at the reading inserted on 2026-02-15.
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 3, 10))).toInt(), 1100);

    db().execute("update pay set counter = 1150 where member_id = 1 and stamp = :s", {{"s", at(2026, 2, 15)}});
    // Changing a counter updates the following row's old_counter.
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 3, 10))).toInt(), 1150);

    db().execute("update pay set stamp = :n where member_id = 1 and stamp = :s",
                 {{"s", at(2026, 2, 15)}, {"n", at(2026, 4, 1)}});   // moved after the March reading
    // After the move, March points back to January, and the moved row follows March.
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 3, 10))).toInt(), 1000);
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 4, 1))).toInt(), 1300);

    db().execute("delete from pay where member_id = 1 and stamp = :s", {{"s", at(2026, 3, 10)}});
    // Deleting March links the April row to January, with January's date as well.
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 4, 1))).toInt(), 1000);
    EXPECT_EQ(std::get<1>(readingOf(at(2026, 4, 1))), QDate(2026, 1, 10));

    // Whatever the program writes back is replaced by the database's own value.
    db().execute("update pay set old_counter = 1, old_date = null where member_id = 1 and stamp = :s",
                 {{"s", at(2026, 4, 1)}});
    EXPECT_EQ(std::get<0>(readingOf(at(2026, 4, 1))).toInt(), 1000);
}

// Each case must fail with a DbError of its kind and name its constraint. Its text must differ
// from the server's raw text, which shows a registered text replaced it. The cases are a second
// payment by member 1 at the same stamp, a duplicate box id, an owner with no member row, and
// deleting a member that box 5 and the payment still refer to.
TEST_F(SchemaTest, ViolationsAreRefusedWithTheirRegisteredTexts) {
    person(1);
    box(5, 1);
    pay(1, at(2026, 1, 1), 10, 1);
    struct Case { const char* sql; QVariantMap params; DbError::Kind kind; };
    const Case cases[] = {
        {"insert into pay (member_id, stamp, amount) values (1, :s, 5)", {{"s", at(2026, 1, 1)}},
         DbError::Kind::UniqueKey},
        {"insert into box (id, owner_id) values (5, 1)", {}, DbError::Kind::UniqueKey},
        {"insert into box (id, owner_id) values (6, 999)", {}, DbError::Kind::ForeignKey},
        {"delete from member where id = 1", {}, DbError::Kind::ForeignKey},
    };
    for (const Case& c : cases) {
        try {
            db().execute(c.sql, c.params);
            // Reached only when execute did not throw; the failure names the SQL.
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind, c.kind) << c.sql;
            EXPECT_FALSE(e.constraint.isEmpty()) << c.sql;
            EXPECT_NE(e.text, e.serverText) << "no registered text for " << e.constraint.toStdString();
        }
    }
    // These two must only be refused with some Error; neither the kind nor the text is checked.
    EXPECT_THROW(db().execute("insert into box (id, owner_id, normativ) values (7, 1, 32768)"), Error);
    EXPECT_THROW(db().execute("insert into car (gos_number) values (:n)", {{"n", QString(21, u'А')}}), Error);
    EXPECT_EQ(db().selectValue("select count(*) from fib$error_messages m where not exists (select * from"
                               " rdb$relation_constraints c where c.rdb$constraint_name = m.constraint_name)"
                               " and not exists (select * from rdb$indices i"
                               " where i.rdb$index_name = m.constraint_name and i.rdb$unique_flag = 1)")
                  .toInt(),
              0);   // every registered text belongs to a constraint or a unique index that exists
}

// The steps run in order on one shared table. A current car (actual true) at sector А, place 1
// excludes any other car there whose actual is not false, null included. Cars without a place
// never conflict. Each refused step must fail on UQ_CAR_PLACE with its text.
TEST_F(SchemaTest, AParkingPlaceIsHeldOnlyByACurrentCar) {
    person(1);
    struct Step { const char* what; const char* sql; bool refused; };
    const Step steps[] = {
        {"a current car takes place A1", "insert into car (gos_number, owner, sector, n) values ('A', 1, :s, 1)", false},
        {"a sold car kept the same place", "insert into car (gos_number, owner, sector, n, actual) values ('B', 1, :s, 1, false)", false},
        {"a second sold car there", "insert into car (gos_number, owner, sector, n, actual) values ('C', 1, :s, 1, false)", false},
        {"a second current car there", "insert into car (gos_number, owner, sector, n) values ('D', 1, :s, 1)", true},
        {"a car of unknown standing there", "insert into car (gos_number, owner, sector, n, actual) values ('E', 1, :s, 1, null)", true},
        {"a current car elsewhere", "insert into car (gos_number, owner, sector, n) values ('F', 1, :s, 2)", false},
        {"the sold car comes back", "update car set actual = true where gos_number = 'B'", true},
        {"the current car moves there", "update car set n = 1 where gos_number = 'F'", true},
        {"the first car is sold", "update car set actual = false where gos_number = 'A'", false},
        {"so the sold car may come back", "update car set actual = true where gos_number = 'B'", false},
        {"cars without a place", "insert into car (gos_number, owner) values ('G', 1)", false},
        {"hold none", "insert into car (gos_number, owner) values ('H', 1)", false},
    };
    // Bound only to statements that contain ":s". It is the same Cyrillic letter that the final
    // check uses.
    const QVariantMap sector{{"s", QStringLiteral("А")}};
    for (const Step& s : steps) {
        const QString sql = QString::fromUtf8(s.sql);
        const QVariantMap params = sql.contains(":s") ? sector : QVariantMap{};
        try {
            db().execute(sql, params);
            EXPECT_FALSE(s.refused) << s.what;
        } catch (const DbError& e) {
            EXPECT_TRUE(s.refused) << s.what << ": " << e.serverText.toStdString();
            EXPECT_EQ(e.kind, DbError::Kind::UniqueKey) << s.what;
            EXPECT_EQ(e.constraint, "UQ_CAR_PLACE") << s.what;
            EXPECT_EQ(e.text, "Это место стоянки уже занято другим автомобилем") << s.what;
        }
    }
    // list() with an empty separator joins the current cars at А/1. "B" means exactly one is left
    // there: A was sold, and the refused steps left nothing behind.
    EXPECT_EQ(db().selectValue("select list(gos_number, '') from (select gos_number from car"
                               " where sector = :s and n = 1 and actual order by 1)", sector).toString(),
              "B");
}

// The insert-select copies every shema row, name included. The count of distinct ids being 2 shows
// that the copy got an id of its own.
TEST_F(SchemaTest, LayoutsOfOneQueryMayShareAName) {
    db().execute("insert into analitic (id, name, select_sql) values (1, 'q', 'select 1 from rdb$database')");
    db().execute("insert into shema (analitic_id, name, xml) values (1, 'По годам', '<a/>')");
    // A clone keeps the name until the user renames it.
    db().execute("insert into shema (analitic_id, name, xml) select analitic_id, name, xml from shema");
    EXPECT_EQ(db().selectValue("select count(distinct id) from shema where analitic_id = 1 and name = 'По годам'")
                  .toInt(),
              2);
}

// Both generators must exist and return positive values. A shema row must get an id without one
// being given. paykind must hold kinds 1 and 2, and each reference table must have at least one
// row.
TEST_F(SchemaTest, GeneratedKeysAndReferenceRows) {
    EXPECT_GT(db().nextValue("GEN_MEMBER_ID"), 0);
    EXPECT_GT(db().nextValue("GEN_ANALITIC_ID"), 0);
    db().execute("insert into analitic (id, name, select_sql) values (1, 'q', 'select 1 from rdb$database')");
    db().execute("insert into shema (analitic_id, name, xml) values (1, 'Раскладка', '<x/>')");
    EXPECT_FALSE(db().selectValue("select id from shema").isNull());
    const QList<QVariantList> kinds = db().select("select id from paykind where id in (1, 2) order by id");
    EXPECT_EQ(kinds.size(), 2);
    // The table name is added to the message, so a failure names the empty table.
    for (const char* table : {"br", "category", "electro", "sector"})
        EXPECT_GT(db().selectValue(QString("select count(*) from %1").arg(table)).toInt(), 0) << table;
}
