// Edits of stored rows in the lists of the persons window: every column that an
// update writes is changed, posted and then read from the database.
#include "dataset.h"
#include "memberData.h"
#include "payments.h"
#include "personsFixture.h"
#include "storedEdit.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace tav;
using test::expectEditStored;

namespace {

// Builds the member list and its detail and lookup lists on one test database; every list is
// handed members as its last argument, and only members is deleted.
struct PersonsEditTest : ::testing::Test {
    test::PersonsDatabase data;
    Dataset* members = createMemberList(data.db(), nullptr);
    Dataset* names = createMemberNames(data.db(), members);
    Dataset* boxes = createBoxOwner(data.db(), members, members);
    Dataset* renters = createBoxRenters(data.db(), boxes, names, members);
    Dataset* cars = createPersonCars(data.db(), members, members);
    Dataset* kinds = createPaykindList(data.db(), members);
    Dataset* pay = createPayments(data.db(), members, kinds, members);

    void SetUp() override {
        // Lookup lists open first (names and kinds, which renters and pay take as arguments), then
        // members, then its detail lists.
        for (Dataset* list : {names, kinds, members, boxes, renters, cars, pay}) list->open();
    }
    ~PersonsEditTest() override { delete members; }

    // Moves the member list to the given person; later assertions on rowCount rely on the detail
    // lists then showing that person's rows.
    void goTo(int person) { members->setCurrentRow(members->locate("ID", person)); }
    // Runs a query that yields one value, such as a count, and reads it as an int.
    int count(const QString& sql, const QVariantMap& key) { return data.stored(sql, key).toInt(); }
};

} // namespace

TEST_F(PersonsEditTest, APersonsEveryColumnIsWritten) {
    goTo(test::Borisova);
    // The ID column is edited too, from Borisova's id to 60, so the stored row is looked up by the
    // new key 60.
    expectEditStored(*members, data.db(), "member", "id = :ID", {{"ID", 60}},
                     {{"ID", 60}, {"F", "Борисова-Ким"}, {"I", "Анна-Мария"}, {"O", "Сергеевна"},
                      {"ADRESS", "г. Тверь, ул. Речная, 1"}, {"WORK_PLACE", "Депо"}, {"PHONE", "35-12-40"},
                      {"PASSPORT_NUMBER", "2804 123456"}, {"PASSPORT_GRAND", "ОВД Заволжского р-на"},
                      {"PASSPORT_DATE", QDate(2004, 3, 1)}, {"CANDIDAT", 1}, {"PHONE2", "35-00-01"},
                      {"CELLPHONE", "+7 900 000-00-01"}, {"CELLPHONE2", "+7 900 000-00-02"}, {"CHECK_INFO", 0},
                      {"COMMENT", "долг по взносам закрыт"}, {"BD", QDate(1970, 2, 3)},
                      {"PASS_DATE", QDate(2021, 4, 5)}, {"PRIVAT_COMMENT", "звонить вечером"},
                      {"EMAIL", "anna@example.org"}, {"ENTER_DATE", QDate(1999, 6, 7)},
                      {"ATTORNEY", QDate(2024, 8, 9)}});
    // The old id no longer exists, so the edit updated the row rather than inserting a second one.
    EXPECT_EQ(count("select count(*) from member where id = :ID", {{"ID", test::Borisova}}), 0);
    EXPECT_EQ(count("select count(*) from box where owner_id = 60", {}), 1);   // the box follows its owner
}

TEST_F(PersonsEditTest, AStoredPaymentsBoxBasisNoteAndEveryOtherColumnAreWritten) {
    goTo(test::Abramov);
    ASSERT_EQ(pay->rowCount(), 1);
    const QDateTime moved(QDate(2025, 1, 10), QTime(11, 30));
    // The row is looked up by member and the new stamp, because STAMP is part of its key and is
    // changed by the edit.
    expectEditStored(*pay, data.db(), "pay", "member_id = :M and stamp = :S", {{"M", test::Abramov}, {"S", moved}},
                     {{"STAMP", moved}, {"AMOUNT", -450.5}, {"DOC", "квитанция 7"}, {"KIND", 3}, {"BOX_ID", -3},
                      {"INFO", "за два года"}, {"Y", 2024}, {"COUNTER", 1234}, {"N", 15}});
    EXPECT_EQ(count("select count(*) from pay where member_id = 1", {}), 1);   // moved, not copied
}

TEST_F(PersonsEditTest, AnOwnedBoxsNumberNoteFeeAndDateAreWritten) {
    goTo(test::Abramov);
    // Selects box 5 among Abramov's boxes; the edit then renumbers it to 6.
    boxes->setCurrentRow(boxes->locate("ID", 5));
    expectEditStored(*boxes, data.db(), "box", "id = :ID", {{"ID", 6}},
                     {{"ID", 6}, {"COMMENT", "угловой"}, {"NORMATIV", 6000}, {"PROP_DATE", QDate(2020, 5, 17)}});
    // No row keeps the old number 5, so the box was renumbered in place.
    EXPECT_EQ(count("select count(*) from box where id = 5", {}), 0);
    EXPECT_EQ(count("select count(*) from renter where box_id = 6", {}), 1);   // the renter follows the number
}

TEST_F(PersonsEditTest, ARentersPersonAndBoxAreWritten) {
    goTo(test::Abramov);
    boxes->setCurrentRow(boxes->locate("ID", 5));
    ASSERT_EQ(renters->rowCount(), 1);
    // Both key columns change, so the stored row is found by the new box and the new person.
    expectEditStored(*renters, data.db(), "renter", "box_id = :B and member_id = :M", {{"B", -3}, {"M", test::Dmitriev}},
                     {{"BOX_ID", -3}, {"MEMBER_ID", int(test::Dmitriev)}});
    // Exactly one renter row remains, so the update replaced the pair instead of adding one.
    EXPECT_EQ(count("select count(*) from renter", {}), 1);
}

TEST_F(PersonsEditTest, ACarsEveryColumnButThePlateIsWritten) {
    goTo(test::Abramov);
    ASSERT_EQ(cars->rowCount(), 1);
    // The plate is left out of the edits, so the row is found again by its unchanged plate.
    expectEditStored(*cars, data.db(), "car", "gos_number = :P", {{"P", "А123ВС69"}},
                     {{"MARK", "Шкода"}, {"MODEL", "Октавия"}, {"MADE_YEAR", 2015}, {"COLOR", "серый"},
                      {"OWNER", int(test::Volkov)}, {"OUT_DOOR", 0}, {"PERSIST_OUT_DOOR", 1}, {"CARD", "000123"},
                      {"V", 1.6}, {"POWER", 110}, {"FUEL", 1}, {"ACTUAL", false}, {"TICKET", 4321},
                      {"SECTOR", "Б"}, {"N", 7}, {"COMMENT", "продан соседу"}});
}
