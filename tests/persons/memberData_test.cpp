#include "memberData.h"

#include "dataset.h"
#include "testDatabase.h"

#include <QHash>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace tav;

namespace {

// Each person's sum over the payments of the kind, rounded to kopecks; no
// entry for a person without such payments.
QHash<int, qint64> summedKopecks(Database& db, const char* kindCondition) {
    QHash<int, qint64> found;
    for (const QVariantList& r : db.select(QStringLiteral("select member_id, cast(cast(sum(amount) as numeric(18,2)) "
                                                          "* 100 as bigint) from pay where %1 group by member_id "
                                                          "having sum(amount) is not null")
                                               .arg(QString::fromLatin1(kindCondition))))
        found.insert(r[0].toInt(), r[1].toLongLong());
    return found;
}

// Every person's balances in the persons list are the sums over the
// payments, to the kopeck, and empty for a person without payments of the kind.
void expectBalancesAreTheSums(Database& db) {
    const QHash<int, qint64> dues = summedKopecks(db, "kind <> 2"), electricity = summedKopecks(db, "kind = 2");
    std::unique_ptr<Dataset> members(createMemberList(db, nullptr));
    members->open();
    members->fetchRest();
    ASSERT_GT(members->rowCount(), dues.size());   // some persons have no payments
    auto kopecks = [&](int row, const char* field) -> std::optional<qint64> {
        const QVariant v = members->value(row, members->fieldIndex(QString::fromLatin1(field)));
        if (v.isNull()) return std::nullopt;
        return std::llround(v.toDouble() * 100);
    };
    auto expected = [](const QHash<int, qint64>& sums, int person) -> std::optional<qint64> {
        const auto it = sums.find(person);
        if (it == sums.end()) return std::nullopt;
        return *it;
    };
    for (int row = 0; row < members->rowCount(); ++row) {
        const int person = members->value(row, members->fieldIndex("ID")).toInt();
        SCOPED_TRACE(person);
        EXPECT_EQ(kopecks(row, "BALANS"), expected(dues, person));
        EXPECT_EQ(kopecks(row, "ELBALANS"), expected(electricity, person));
    }
}

} // namespace

// The demo cooperative's floating amounts (meter readings times tariffs),
// read from the totals the database keeps.
TEST(PersonsList, BalancesAreTheSumsOverEachPersonsPaymentsToTheKopeck) {
    test::TestDatabase demo{test::TestDatabase::Content::Demo};
    Database& db = demo.db();
    db.execute("insert into pay (member_id, stamp, amount, kind) select min(id), '2030-01-01', null, 1 from member");
    db.execute("insert into pay (member_id, stamp, amount, kind) select max(id), '2030-01-01', 300, null from member");
    ASSERT_GT(summedKopecks(db, "kind = 2").size(), 100);
    expectBalancesAreTheSums(db);
}

// A database made before the totals: the list sums the payments. Only the
// current persons (CHECK_INFO 1) are listed at first.
TEST(PersonsList, ADatabaseWithoutTheTotalsShowsTheSumsAsWell) {
    test::TestDatabase old{test::TestDatabase::Content::SchemaScript};
    Database& db = old.db();
    for (const char* sql : {"insert into member (id, f, check_info) values (1, 'Иванов', 1)",
                            "insert into member (id, f, check_info) values (2, 'Петрова', 1)",
                            "insert into member (id, f, check_info) values (3, 'Сидоров', 1)",
                            "insert into pay (member_id, stamp, amount, kind) values (1, '2026-01-01', -5556, 1)",
                            "insert into pay (member_id, stamp, amount, kind) values (1, '2026-01-02', 820.5, 2)",
                            "insert into pay (member_id, stamp, amount, kind) values (2, '2026-01-01', 300, null)"})
        db.execute(sql);
    expectBalancesAreTheSums(db);
}
