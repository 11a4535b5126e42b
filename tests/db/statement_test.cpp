/*
 * Runs statements against a database built from a table script. It checks that every column type
 * survives a write and a read, and that absent or null parameters store NULL. It checks that a
 * binary blob read back as an id can be bound again, and that values a column cannot hold fail
 * with a readable message and leave no row.
 */
#include "statement.h"
#include "testDatabase.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace tav;
using test::TestDatabase;

namespace {

// One table with a column of each type the tests cover; its check constraint keeps S non-negative.
const QStringList allTypes = {
    "create table t (id integer not null primary key, s smallint, b bigint, n numeric(15,2), d double precision,"
    " v varchar(10), c char(5), dt date, ts timestamp, tm time, f boolean,"
    " memo blob sub_type 1, bin blob sub_type 0, constraint chk_t_s check (s is null or s >= 0))",
};

// Values sit near the edges of their types. S is the largest smallint, B needs more than 32 bits,
// V and C hold Cyrillic letters and TS carries milliseconds. BIN holds a zero byte, so its length
// is given as 9.
QVariantMap sampleRow() {
    return {{"id", 1},
            {"s", 32767},
            {"b", qint64(9000000000)},
            {"n", 1234567.89},
            {"d", -0.1},
            {"v", QStringLiteral("Ёлка №1")},
            {"c", QStringLiteral("Щ")},
            {"dt", QDate(2026, 12, 14)},
            {"ts", QDateTime(QDate(2026, 12, 14), QTime(23, 59, 58, 123))},
            {"tm", QTime(7, 30, 0)},
            {"f", true},
            {"memo", QStringLiteral("Примечание\nв две строки")},
            {"bin", QByteArray("\x00\x01\xFF photo", 9)}};
}

// Named placeholders in column order; a map that lacks a name binds NULL for it.
const char* insertAll = "insert into t values (:id, :s, :b, :n, :d, :v, :c, :dt, :ts, :tm, :f, :memo, :bin)";

} // namespace

// Columns are compared by position in the select list, so index 11 is MEMO and 12 is BIN. A text
// blob comes back as a string, while a binary blob comes back as a BlobId that readBlob turns into
// bytes.
TEST(Statement, EveryTypeRoundTrips) {
    TestDatabase t(allTypes);
    const QVariantMap row = sampleRow();
    t.db().execute(insertAll, row);
    auto select = t.db().prepare("select id, s, b, n, d, v, c, dt, ts, tm, f, memo, bin from t");
    const QList<QVariantList> rows = select->fetchAll();
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& got = rows[0];
    EXPECT_EQ(got[1].toInt(), 32767);
    EXPECT_EQ(got[2].toLongLong(), 9000000000);
    EXPECT_DOUBLE_EQ(got[3].toDouble(), 1234567.89);
    EXPECT_DOUBLE_EQ(got[4].toDouble(), -0.1);
    EXPECT_EQ(got[5].toString(), QStringLiteral("Ёлка №1"));
    EXPECT_EQ(got[6].toString(), QStringLiteral("Щ"));   // CHAR's padding is dropped
    EXPECT_EQ(got[7].toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(got[8].toDateTime(), row["ts"].toDateTime());
    EXPECT_EQ(got[9].toTime(), QTime(7, 30, 0));
    EXPECT_EQ(got[10].toBool(), true);
    EXPECT_EQ(got[11].toString(), row["memo"].toString());
    ASSERT_EQ(got[12].userType(), qMetaTypeId<BlobId>());   // binary blobs are read on demand
    EXPECT_EQ(t.db().readBlob(got[12].value<BlobId>()), row["bin"].toByteArray());
    EXPECT_EQ(select->columns()[5].name, "V");
    EXPECT_TRUE(select->columns()[11].isTextBlob());
}

TEST(Statement, NullsAndMissingNamesBindNull) {
    TestDatabase t(allTypes);
    // Only the key is given, so the other twelve parameters are missing from the map and each of
    // their columns must read back null.
    t.db().execute(insertAll, {{"id", 2}});
    const QVariantList got = t.db().select("select * from t").value(0);
    ASSERT_EQ(got.size(), 13);
    for (int i = 1; i < got.size(); ++i) EXPECT_TRUE(got[i].isNull()) << i;
}

TEST(Statement, StoredBlobIdWritesTheSameBytesBack) {
    TestDatabase t(allTypes);
    t.db().execute(insertAll, sampleRow());
    // The value selected here is a BlobId, not bytes; binding it stores the bytes it refers to, as
    // the readBlob comparison below checks.
    const QVariant id = t.db().selectValue("select bin from t");
    t.db().execute("update t set bin = :bin, memo = :memo where id = 1", {{"bin", id}, {"memo", "новый"}});
    const QVariantList got = t.db().select("select bin, memo from t").value(0);
    EXPECT_EQ(t.db().readBlob(got[0].value<BlobId>()), sampleRow()["bin"].toByteArray());
    EXPECT_EQ(got[1].toString(), QStringLiteral("новый"));
}

// Each case tries a fresh insert with id 5, and the error text must mention the limit, the column
// or the code page. 32768 is one past the smallint range, and the ruble sign has no WIN1251 byte.
// The final check shows that no failed insert left a row.
TEST(Statement, ValuesThatDoNotFitAreRejectedWithAClearText) {
    TestDatabase t(allTypes);
    struct Case { const char* column; QVariant value; const char* mentions; };
    const Case cases[] = {
        {"v", QStringLiteral("одиннадцать"), "10"},   // eleven letters into VARCHAR(10)
        {"s", 32768, "S"},
        {"v", QStringLiteral("₽"), "WIN1251"},
        {"dt", QStringLiteral("not a date"), "DT"},
    };
    for (const Case& c : cases) {
        QVariantMap row{{"id", 5}};
        row[c.column] = c.value;
        try {
            t.db().execute(insertAll, row);
            FAIL() << c.column;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text.contains(QString::fromUtf8(c.mentions))) << e.text.toStdString();
        }
    }
    EXPECT_TRUE(t.db().select("select id from t").isEmpty());
}

// Names are upper-cased and listed once per placeholder even when spelt differently. An update
// reports that it returns no rows.
TEST(Statement, ParameterNamesAreUpperCaseInPlaceholderOrder) {
    TestDatabase t(allTypes);
    auto s = t.db().prepare("update t set v = :v where id = :OLD_ID and :old_id > 0");
    EXPECT_EQ(s->paramNames(), (QStringList{"V", "OLD_ID", "OLD_ID"}));
    EXPECT_FALSE(s->returnsRows());
}
