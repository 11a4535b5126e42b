/*
 * Checks ValueFormat, which turns a stored value into the text a grid cell shows, from a field
 * kind and a display format. In that format "mm" is the month unless it follows an hour, and AMPM
 * asks for a twelve-hour clock. The locale supplies separators, month names and whether day
 * periods exist at all.
 */
#include "valueFormat.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace tav;

// The group separator is read from the locale so the expected text matches whatever that locale
// uses. -0.005 rounds to -0,01, and an empty format writes integers plainly and date-times as
// dd.mm.yyyy hh:nn. A null value always gives empty text.
TEST(ValueFormat, FormatsNumbersAndDatesAsTheGridsShowThem) {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString group = ru.groupSeparator();
    struct Case { FieldKind kind; const char* format; QVariant value; QString expected; };
    const Case cases[] = {
        {FieldKind::Number, "#,##0.00", 1234567.891, "1" + group + "234" + group + "567,89"},
        {FieldKind::Number, "#,##0.00", -0.005, "-0,01"},
        // What rounds to zero shows no sign: amounts that settle each other may sum a hair below it.
        {FieldKind::Number, "#,##0.00", -5556.0 + 1852.1 + 1852.1 + 1851.8, "0,00"},
        {FieldKind::Number, "#,##0.0", -0.04, "0,0"},
        {FieldKind::Number, "0.00", 1234.5, "1234,50"},
        {FieldKind::Number, "#,##0.0", 1.24, "1,2"},
        {FieldKind::Integer, "", 5556, "5556"},
        {FieldKind::Integer, "#,##0", 5556, "5" + group + "556"},
        {FieldKind::Number, "", QVariant(), ""},
        {FieldKind::Date, "dd.mm.yyyy", QDate(2026, 2, 1), "01.02.2026"},
        {FieldKind::Date, "d mmm yyyy", QDate(2026, 12, 14), "14 декабря 2026"},
        {FieldKind::DateTime, "dd.mm.yyyy hh:nn", QDateTime(QDate(2026, 12, 14), QTime(15, 7)), "14.12.2026 15:07"},
        {FieldKind::DateTime, "", QDateTime(QDate(2026, 12, 14), QTime(15, 7)), "14.12.2026 15:07"},
        // A binary field shows its format while it holds bytes.
        {FieldKind::Binary, "Есть", QByteArray("\xff\xd8"), "Есть"},
        {FieldKind::Binary, "Есть", QVariant(), ""},
        {FieldKind::Binary, "", QByteArray("\xff\xd8"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueFormat(c.kind, c.format).text(c.value, ru).toStdString(), c.expected.toStdString())
            << c.format;
}

// qtDateFormat turns "mm" after an hour into minutes and any other "mm" into Qt's month "MM".
// Hours become 24-hour "HH" unless AMPM is present, which keeps "hh" and becomes "AP". Passing
// false drops the twelve-hour form even when AMPM is written.
TEST(ValueFormat, MinutesFollowAnHourAndTwelveHourClockWithAmPm) {
    EXPECT_EQ(ValueFormat::qtDateFormat("dd.mm.yyyy hh:mm"), "dd.MM.yyyy HH:mm");
    EXPECT_EQ(ValueFormat::qtDateFormat("dd.mm.yyyy hh:mm AMPM"), "dd.MM.yyyy hh:mm AP");
    const QLocale c(QLocale::C);
    const QDateTime afternoon(QDate(2026, 12, 14), QTime(15, 7));
    EXPECT_EQ(ValueFormat(FieldKind::DateTime, "dd.mm.yyyy hh:mm AMPM").text(afternoon, c), "14.12.2026 03:07 PM");
    // Russian has no day periods: the same format writes the hours on the 24-hour clock.
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(ValueFormat(FieldKind::DateTime, "dd.mm.yyyy hh:mm AMPM").text(afternoon, ru), "14.12.2026 15:07");
    EXPECT_EQ(ValueFormat(FieldKind::DateTime, "dd.mm.yyyy hh:mm AMPM").text(QDateTime(QDate(2026, 12, 14), QTime(0, 5)), ru),
              "14.12.2026 00:05");
    EXPECT_EQ(ValueFormat::qtDateFormat("dd.mm.yyyy hh:mm AMPM", false), "dd.MM.yyyy HH:mm");
}
