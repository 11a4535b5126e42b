/*
 * Checks conversion between Unicode text and the single-byte WIN1251 code page. The tests cover
 * round trips, the byte each upper-half character maps to, and characters or bytes outside the
 * page. Those raise EncodingError with a message naming the code page, rather than being replaced.
 */
#include "win1251.h"

#include <gtest/gtest.h>

using namespace tav;

// The ruble sign is removed first, because the next test shows it cannot be encoded; everything
// left must take exactly one byte per character.
TEST(Win1251, RoundTripsRussianText) {
    const QString text = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЖ №5 «ТАВ» — 100 ₽?");
    const QString convertible = QString(text).remove(QStringLiteral("₽"));
    const QByteArray bytes = toWin1251(convertible);
    EXPECT_EQ(bytes.size(), convertible.size());   // one byte a character
    EXPECT_EQ(fromWin1251(bytes), convertible);
    EXPECT_EQ(static_cast<unsigned char>(toWin1251(QStringLiteral("Ё")).at(0)), 0xA8);
}

TEST(Win1251, CharacterOutsideTheCodePageIsAClearError) {
    for (const QString& text : {QStringLiteral("цена 100 ₽"), QStringLiteral("日本"), QStringLiteral("emoji 😀")}) {
        try {
            toWin1251(text);
            FAIL() << "no error for " << text.toStdString();
        } catch (const EncodingError& e) {
            EXPECT_TRUE(e.text.contains(QStringLiteral("WIN1251"))) << e.text.toStdString();
            EXPECT_FALSE(e.text.contains(u'?'));
        }
    }
    EXPECT_THROW(fromWin1251(QByteArray("\x98", 1)), EncodingError);   // 0x98 is unassigned
}

// Each byte sits between "a" and "z", so a decoder that dropped or merged neighbouring bytes would
// fail the comparison.
TEST(Win1251, EveryByteOfTheUpperHalfDecodesToItsCharacter) {
    const struct {
        unsigned char byte;
        char16_t character;
    } cases[] = {{0x80, u'Ђ'}, {0x88, u'€'}, {0xA8, u'Ё'}, {0xB8, u'ё'}, {0xB9, u'№'}, {0xAB, u'«'},
                 {0x96, u'–'}, {0xA0, u'\u00a0'}, {0xC0, u'А'}, {0xDF, u'Я'}, {0xE0, u'а'}, {0xFF, u'я'}};
    for (const auto& c : cases) {
        const QByteArray bytes = QByteArray("a") + char(c.byte) + "z";
        EXPECT_EQ(fromWin1251(bytes), QString(u'a') + QChar(c.character) + u'z') << int(c.byte);
        EXPECT_EQ(toWin1251(fromWin1251(bytes)), bytes) << int(c.byte);
    }
    // Every assigned byte comes back as itself; a NUL stays a NUL.
    QByteArray all;
    // All 255 assigned bytes, 0x00 included, must each decode to one character and encode back to
    // the same byte.
    for (int b = 0; b <= 0xFF; ++b)
        if (b != 0x98) all.append(char(b));
    const QString decoded = fromWin1251(all);
    EXPECT_EQ(decoded.size(), all.size());
    EXPECT_EQ(toWin1251(decoded), all);
    // An unassigned byte after valid ones still fails the whole call, and the message names the
    // byte in hex.
    try {
        fromWin1251(QByteArray("\xC8\xE2\xE0\xED\x98", 5));   // "Иван" and the unassigned byte
        FAIL() << "no error for 0x98";
    } catch (const EncodingError& e) {
        EXPECT_TRUE(e.text.contains(QStringLiteral("0x98"))) << e.text.toStdString();
    }
}
