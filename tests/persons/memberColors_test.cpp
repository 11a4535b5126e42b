/*
 * Checks, case by case, how personTextColor picks a cell's text colour from a person's standing
 * and the cell's field, and how personStanding builds that standing from a balance and four box
 * lists. Each case carries a label that is streamed into the failure message, so a failing row
 * names itself.
 */
#include "memberColors.h"

#include <gtest/gtest.h>

using namespace tav;

namespace {

// The colour passed in as the cell's usual one. The cases expect it back whenever no rule applies,
// so it differs from every rule colour below.
const QColor common(10, 20, 30);
// These are the colours the table expects for a debt, renting a garage, renting a basement, owning
// a garage, and owning only basements, in that order.
const QColor red = Qt::red, blue(0, 0, 255), green(0, 128, 0), fuchsia(255, 0, 255), lime(0, 255, 0);

// One row of the colour table: a label, the standing under test, the field name of the cell, and
// the expected colour.
struct ColourCase {
    const char* what;
    PersonStanding person;
    const char* field;
    QColor expected;
};

} // namespace

// The table reads as a precedence. Owning beats renting, and renting a garage beats renting a
// basement. Any box cancels the debt's red, and the red shows only in the BALANS cell. The BD cell
// keeps the common colour even for an owner or a debtor.
TEST(PersonTextColor, OwningWinsOverRentingAndDebtShowsOnlyForPersonsWithoutBoxes) {
    const ColourCase cases[] = {
        {"nothing at all", {}, "F", common},
        {"debt, balance cell", {.inDebt = true}, "BALANS", red},
        {"debt, other cell", {.inDebt = true}, "F", common},
        {"debt but rents a basement", {.inDebt = true, .rentsBasements = true}, "BALANS", green},
        {"debt but owns a garage", {.inDebt = true, .ownsGarages = true}, "BALANS", fuchsia},
        {"rents a garage", {.rentsGarages = true}, "F", blue},
        {"rents a garage and a basement", {.rentsGarages = true, .rentsBasements = true}, "F", blue},
        {"rents a basement", {.rentsBasements = true}, "F", green},
        {"owns a garage and rents another", {.ownsGarages = true, .rentsGarages = true}, "F", fuchsia},
        {"owns only basements, rents a garage", {.ownsBasements = true, .rentsGarages = true}, "F", lime},
        {"owns a garage and a basement", {.ownsGarages = true, .ownsBasements = true}, "I", fuchsia},
        {"birth date of an owner", {.inDebt = true, .ownsGarages = true}, "BD", common},
        {"birth date of a debtor", {.inDebt = true}, "BD", common},
    };
    // Field names here are ASCII, so fromLatin1 converts them unchanged.
    for (const ColourCase& c : cases)
        EXPECT_EQ(personTextColor(c.person, QString::fromLatin1(c.field), common), c.expected) << c.what;
}

// A balance counts as a debt only when it is below zero at whole kopecks, so -0.01 is a debt and
// -0.004 is not. A null balance, typed or untyped, is no debt. Any non-empty list text counts as
// having boxes.
TEST(PersonStanding, ADebtIsABalanceBelowZeroKopecksAndAListIsAnyText) {
    struct DebtCase {
        const char* what;
        QVariant balance;
        bool inDebt;
    };
    const DebtCase debts[] = {
        {"no payments", QVariant(), false},
        {"no payments, typed", QVariant(QMetaType::fromType<double>()), false},
        {"exactly zero", 0.0, false},
        {"one kopeck owed", -0.01, true},
        {"one kopeck ahead", 0.01, false},
        {"a large debt", -5556.0, true},
        // A yearly fee paid in three parts sums to a hair below zero in floating point.
        {"paid off in parts", -5556.0 + 1852.1 + 1852.1 + 1851.8, false},
        {"less than half a kopeck owed", -0.004, false},
    };
    // Only the balance is given and all four lists are empty, so only inDebt is checked.
    for (const DebtCase& c : debts)
        EXPECT_EQ(personStanding(c.balance, {}, {}, {}, {}).inDebt, c.inDebt) << c.what;

    // The four texts after the balance fill ownsGarages, ownsBasements, rentsGarages and
    // rentsBasements in that order. The text "-3" counts as a list even though it reads as a
    // negative number.
    const PersonStanding lists = personStanding({}, QString("5, 17"), QString(), QVariant(), QString("-3"));
    EXPECT_TRUE(lists.ownsGarages);
    EXPECT_FALSE(lists.ownsBasements);   // an empty text
    EXPECT_FALSE(lists.rentsGarages);    // NULL
    EXPECT_TRUE(lists.rentsBasements);
}
