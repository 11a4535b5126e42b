// Values the database must never receive, and messages that name fields as
// the user knows them.
#include "dataset.h"
#include "dbError.h"
#include "testDatabase.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tav;
using test::TestDatabase;

namespace {

// One member, id 1, has columns of each kind checked below: varchar(10), double, smallint,
// numeric(9,2), date and timestamp. PASS_DATE is added later. Every column of driver is required,
// and pay holds one payment of member 1.
const QStringList schema = {
    "create table member (id integer not null primary key, work_place varchar(10), amount double precision,"
    " normativ smallint, price numeric(9,2), bd date, stamp timestamp)",
    "insert into member (id) values (1)",
    "create table driver (car_n varchar(20) not null, member_id integer not null, kind smallint not null)",
    "alter table member add pass_date date",
    "create table pay (member_id integer not null, stamp timestamp not null, amount double precision,"
    " primary key (member_id, stamp))",
    "insert into pay values (1, '2026-01-05 10:00', 100)",
};

struct DatasetValues : ::testing::Test {
    TestDatabase t{schema};
    Dataset members{t.db(), "fdsMember"};
    void SetUp() override {
        // There is no insert or delete. The update writes every column it names except ID, keyed
        // by the ID read, and PASS_DATE is not among them.
        members.setStatements({"select * from member", "",
                               "update member set work_place = :WORK_PLACE, amount = :AMOUNT, normativ = :NORMATIV,"
                               " price = :PRICE, bd = :BD, stamp = :STAMP where id = :OLD_ID",
                               "", "select * from member where id = :OLD_ID"});
        members.field("WORK_PLACE").label = "Контакты|Место работы";
        members.field("AMOUNT").label = "Сумма";
        // The case for NORMATIV expects only «Норматив» in its message, the part of this label
        // before " - ".
        members.field("NORMATIV").label = "Норматив - взнос в рублях";
        members.field("BD").label = "Дата рождения";
        members.open();
    }
    // Returns an empty string when setValue accepts the value, and otherwise the error's text.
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

// Refused values: NaN, both infinities, 40000 for a smallint (largest 32767), and two prices
// beyond numeric(9,2), which has seven integer digits, so 9999999.99 is the largest price allowed.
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
        // The column stores it as an integer that would hold it; its declared precision does not.
        {"PRICE", 12345678.90, "вне допустимого диапазона"},
    };
    for (const auto& c : cases) {
        const QString text = refusal(c.field, c.value);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.field << ": " << text.toStdString();
    }
    // A refused setValue does not put the dataset into editing.
    EXPECT_EQ(members.state(), Dataset::State::Browse);   // nothing was taken
    EXPECT_TRUE(refusal("PRICE", 9999999.99).isEmpty());
}

// The 21-character text exceeds varchar(10), and the message shows the label's levels joined by a
// dash, with no bar left.
TEST_F(DatasetValues, TextThatIsTooLongIsNamedByItsLevelsNotByTheBar) {
    const QString text = refusal("WORK_PLACE", "слишком длинное место");
    EXPECT_TRUE(text.contains("«Контакты — Место работы»")) << text.toStdString();
    EXPECT_FALSE(text.contains('|'));
}

// Dates are read as dd.MM.yyyy or ISO, and timestamps as dd.MM.yyyy hh:mm. 31.02.2026 is no date,
// and the message quotes the text as typed together with the label.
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
    // The list stays open with the rows that were read, and one fetchFailed message gives their
    // count.
    ASSERT_EQ(failed.count(), 1);
    const QString message = failed.first().first().toString();
    EXPECT_TRUE(message.startsWith("Список прочитан не полностью (прочитано строк: 2).")) << message.toStdString();
}

// Each case leaves one required driver column empty, so the server refuses the insert. The message
// must name the field as the window shows it: the label's levels, the lookup's title "Водитель"
// for the hidden key, or the column name KIND, which has no label.
TEST_F(DatasetValues, AnEmptyRequiredColumnIsNamedAsTheWindowShowsIt) {
    Dataset people(t.db(), "people");
    people.setStatements({.select = "select id, work_place from member"});
    people.open();
    Dataset drivers(t.db(), "fdsDriver");
    drivers.setStatements({.select = "select * from driver",
                           .insert = "insert into driver (car_n, member_id, kind) values (:CAR_N, :MEMBER_ID, :KIND)"});
    drivers.field("CAR_N").label = "Автомобиль|гос. номер";
    // The person is chosen by name: the hidden key goes by the name's label.
    drivers.field("MEMBER_ID").visible = false;
    // The lookup field FIO shows the WORK_PLACE of the people row whose ID equals MEMBER_ID, and
    // is titled "Водитель".
    drivers.addLookup("FIO", "MEMBER_ID", &people, "ID", "WORK_PLACE", "Водитель");
    drivers.open();
    const struct {
        QVariantMap values;
        const char* says;
    } cases[] = {
        {{{"MEMBER_ID", 1}, {"KIND", 1}}, "Не заполнено поле \"Автомобиль — гос. номер\""},
        {{{"CAR_N", "А001АА"}, {"KIND", 1}}, "Не заполнено поле \"Водитель\""},
        {{{"CAR_N", "А001АА"}, {"MEMBER_ID", 1}}, "Не заполнено поле \"KIND\""},   // no label: the column's name
    };
    for (const auto& c : cases) {
        drivers.append();
        for (auto it = c.values.begin(); it != c.values.end(); ++it) drivers.setValue(it.key(), it.value());
        try {
            drivers.post();
            ADD_FAILURE() << "posted without " << c.says;
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind, DbError::Kind::MissingValue);
            EXPECT_EQ(e.text.toStdString(), c.says);
        }
        // After the refusal the row stays in Insert, and it is cancelled so the next case starts
        // with a new row.
        EXPECT_EQ(drivers.state(), Dataset::State::Insert);
        drivers.cancel();
    }
    // A field the program marks required is refused before the server sees it, in the same words.
    drivers.field("CAR_N").required = true;
    drivers.append();
    drivers.setValue("MEMBER_ID", 1);
    drivers.setValue("KIND", 1);
    try {
        drivers.post();
        ADD_FAILURE() << "posted without a plate";
    } catch (const Error& e) {
        EXPECT_EQ(e.text.toStdString(), "Не заполнено поле \"Автомобиль — гос. номер\"");
    }
}

// Money and dates of the program's own tables: a payment's amount and time,
// a birth date; and any date the server cannot store.
TEST_F(DatasetValues, ImplausibleAmountsAndDatesAreRefusedWithTheFieldsName) {
    Dataset pays(t.db(), "fdsPaym");
    // Payments have only an update statement, keyed by the old member id and old stamp.
    pays.setStatements({"select * from pay", "", "update pay set stamp = :STAMP, amount = :AMOUNT"
                        " where member_id = :OLD_MEMBER_ID and stamp = :OLD_STAMP", "", ""});
    pays.field("AMOUNT").label = "Сумма";
    pays.field("STAMP").label = "Дата, время";
    pays.open();
    members.field("PASS_DATE").label = "Пропуск выдан";
    // Some edges depend on today's date: a stamp may go up to ten years ahead, counted from the
    // start of that day, and a birth date up to today.
    const QDate today = QDate::currentDate();
    struct Case { Dataset* data; const char* field; QVariant value; const char* says; };
    // Amounts must stay strictly within ±100,000,000 with at most two decimals; 3 * 4.51 is not
    // exactly 13.53 as a double, yet it is accepted. Stamps start at 01.01.1990 and birth dates at
    // 01.01.1900. PASS_DATE has no range of its own and is refused only after 9999.
    const Case cases[] = {
        {&pays, "AMOUNT", 1e300, "«Сумма» вне допустимого диапазона"},
        {&pays, "AMOUNT", 100'000'000.0, "«Сумма» вне допустимого диапазона"},
        {&pays, "AMOUNT", -100'000'000.0, "«Сумма» вне допустимого диапазона"},
        {&pays, "AMOUNT", 12.345, "после запятой не больше 2 знаков"},
        {&pays, "AMOUNT", -99'999'999.99, nullptr},
        {&pays, "AMOUNT", 3 * 4.51, nullptr},   // a product of a tariff keeps its two decimals
        {&pays, "STAMP", QDateTime(QDate(1800, 1, 1), QTime(10, 0)), "«Дата, время» вне допустимого диапазона"},
        {&pays, "STAMP", "31.12.1989 23:59", "«Дата, время» вне допустимого диапазона (с 01.01.1990 по"},
        {&pays, "STAMP", QDateTime(QDate(1990, 1, 1), QTime(0, 0)), nullptr},
        {&pays, "STAMP", today.addYears(10).startOfDay(), nullptr},
        {&pays, "STAMP", today.addYears(10).addDays(1).startOfDay(), "вне допустимого диапазона"},
        {&members, "BD", QDate(100, 5, 1), "«Дата рождения» вне допустимого диапазона (с 01.01.1900 по"},
        {&members, "BD", "01.05.1850", "«01.05.1850» поля «Дата рождения» вне допустимого диапазона"},
        {&members, "BD", today.addDays(1), "вне допустимого диапазона"},
        {&members, "BD", QDate(1900, 1, 1), nullptr},
        {&members, "BD", today, nullptr},
        {&members, "PASS_DATE", QDate(10000, 1, 1), "«Пропуск выдан» вне допустимого диапазона"},
        {&members, "PASS_DATE", QDate(9999, 12, 31), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        QString text;
        try {
            c.data->setValue(c.field, c.value);
        } catch (const Error& e) {
            text = e.text;
        }
        if (c.says) EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        else EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        // Every case is cancelled so an accepted value does not carry over into the next one.
        c.data->cancel();
    }
    // Posted, the values accepted at the edges reach the database as given.
    members.setValue("BD", QDate(1900, 1, 1));
    members.post();
    pays.setValue("STAMP", QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    pays.setValue("AMOUNT", -99'999'999.99);
    pays.post();
    EXPECT_EQ(t.db().selectValue("select bd from member").toDate(), QDate(1900, 1, 1));
    EXPECT_EQ(t.db().selectValue("select amount from pay where stamp = '1990-01-01'").toDouble(), -99'999'999.99);
}

TEST_F(DatasetValues, AYearTheServerCannotStoreIsRefusedBeforeItIsSent) {
    // The year 9999 is stored and read back.
    t.db().execute("update member set pass_date = :d", {{"d", QDate(9999, 12, 31)}});
    EXPECT_EQ(t.db().selectValue("select pass_date from member").toDate(), QDate(9999, 12, 31));
    // Year 10000 must be refused by Database::execute itself with a plain Error. DbError is caught
    // first, so an answer from the server fails the test.
    try {
        t.db().execute("update member set pass_date = :d", {{"d", QDate(10000, 1, 1)}});
        FAIL() << "a year past 9999 was sent";
    } catch (const DbError& e) {
        FAIL() << "the server answered: " << e.serverText.toStdString();
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.startsWith("Значение параметра D вне допустимого диапазона")) << e.text.toStdString();
    }
}
