// Values the database must never receive, and messages that name fields as
// the user knows them.
#include "dataset.h"
#include "testDatabase.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tav;
using test::TestDatabase;

namespace {

const QStringList schema = {
    "create table member (id integer not null primary key, work_place varchar(10), amount double precision,"
    " normativ smallint, price numeric(9,2), bd date, stamp timestamp)",
    "insert into member (id) values (1)",
};

struct DatasetValues : ::testing::Test {
    TestDatabase t{schema};
    Dataset members{t.db(), "fdsMember"};
    void SetUp() override {
        members.setStatements({"select * from member", "",
                               "update member set work_place = :WORK_PLACE, amount = :AMOUNT, normativ = :NORMATIV,"
                               " price = :PRICE, bd = :BD, stamp = :STAMP where id = :OLD_ID",
                               "", "select * from member where id = :OLD_ID"});
        members.field("WORK_PLACE").label = "Контакты|Место работы";
        members.field("AMOUNT").label = "Сумма";
        members.field("NORMATIV").label = "Норматив - взнос в рублях";
        members.field("BD").label = "Дата рождения";
        members.open();
    }
    QString refusal(const QString& field, const QVariant& value) {
        try {
            members.setValue(field, value);
            return {};
        } catch (const Error& e) {
            return e.text;
        }
    }
};

} // namespace

TEST_F(DatasetValues, NumbersThatNoColumnHoldsAreRefusedWithTheFieldsName) {
    const struct {
        const char* field;
        QVariant value;
        const char* says;
    } cases[] = {
        {"AMOUNT", std::numeric_limits<double>::quiet_NaN(), "не подходит для поля «Сумма»"},
        {"AMOUNT", std::numeric_limits<double>::infinity(), "поля «Сумма» вне допустимого диапазона"},
        {"AMOUNT", -std::numeric_limits<double>::infinity(), "поля «Сумма» вне допустимого диапазона"},
        {"NORMATIV", 40000, "поля «Норматив» вне допустимого диапазона"},
        {"PRICE", 1e8, "вне допустимого диапазона"},
    };
    for (const auto& c : cases) {
        const QString text = refusal(c.field, c.value);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.field << ": " << text.toStdString();
    }
    EXPECT_EQ(members.state(), Dataset::State::Browse);   // nothing was taken
    EXPECT_TRUE(refusal("PRICE", 9999999.99).isEmpty());
}

TEST_F(DatasetValues, TextThatIsTooLongIsNamedByItsLevelsNotByTheBar) {
    const QString text = refusal("WORK_PLACE", "слишком длинное место");
    EXPECT_TRUE(text.contains("«Контакты — Место работы»")) << text.toStdString();
    EXPECT_FALSE(text.contains('|'));
}

TEST_F(DatasetValues, DatesAsTextAreReadInTheRussianFormAndAsIsoAndAWrongOneShowsWhatWasTyped) {
    members.setValue("BD", "31.12.1970");
    EXPECT_EQ(members.value("BD").toDate(), QDate(1970, 12, 31));
    members.setValue("BD", "1971-01-02");
    EXPECT_EQ(members.value("BD").toDate(), QDate(1971, 1, 2));
    members.setValue("STAMP", "05.03.2026 14:30");
    EXPECT_EQ(members.value("STAMP").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    const QString text = refusal("BD", "31.02.2026");
    EXPECT_TRUE(text.contains("«31.02.2026»")) << text.toStdString();
    EXPECT_TRUE(text.contains("«Дата рождения»")) << text.toStdString();
}

TEST_F(DatasetValues, AListThatCannotBeReadWholeKeepsItsRowsAndSaysWhy) {
    t.db().execute("insert into member (id) values (2)");
    t.db().execute("insert into member (id) values (3)");
    Dataset ratios(t.db(), "ratios");
    // The third row divides by zero on the server.
    ratios.setStatements({.select = "select id, 10 / (3 - id) as ratio from member order by id"});
    QSignalSpy failed(&ratios, &Dataset::fetchFailed);
    ratios.open();
    EXPECT_TRUE(ratios.isOpen());
    EXPECT_EQ(ratios.rowCount(), 2);
    ASSERT_EQ(failed.count(), 1);
    const QString message = failed.first().first().toString();
    EXPECT_TRUE(message.startsWith("Список прочитан не полностью (прочитано строк: 2).")) << message.toStdString();
}
