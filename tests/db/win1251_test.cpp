#include "win1251.h"

#include <gtest/gtest.h>

using namespace tav;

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
