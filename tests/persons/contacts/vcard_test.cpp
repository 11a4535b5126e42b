#include "vcard.h"

#include "error.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(VCardText, TextAndComponentsAreEscapedAndReadBack) {
    struct Case {
        QString text, escaped;
    };
    const Case cases[] = {
        {"простой текст", "простой текст"},
        {"a,b", "a\\,b"},
        {"a;b", "a\\;b"},
        {"C:\\путь", "C:\\\\путь"},
        {"строка\r\nвторая\nтретья\rчетвертая", "строка\\nвторая\\nтретья\\nчетвертая"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vcard::escapeText(c.text), c.escaped) << c.text.toStdString();
        QString expected = c.text;
        expected.replace("\r\n", "\n").replace('\r', '\n');
        EXPECT_EQ(vcard::unescapeText(c.escaped), expected);
    }
    EXPECT_EQ(vcard::splitValue(vcard::structured({"Иванов", "a;b", "c,d"}), u';'),
              (QStringList{"Иванов", "a;b", "c,d"}));
    EXPECT_EQ(vcard::splitValue("ТАВ,Друзья\\, близкие", u','), (QStringList{"ТАВ", "Друзья, близкие"}));
}

TEST(VCardText, LongLinesFoldAt75OctetsWithoutSplittingACharacter) {
    // Two-octet letters after one ASCII letter: a cut at 75 would fall inside a letter.
    const QByteArray line = "N" + QString(200, QChar(u'ж')).toUtf8();
    const QByteArray folded = vcard::fold(line);
    ASSERT_TRUE(folded.endsWith("\r\n"));
    const QList<QByteArray> lines = folded.chopped(2).split('\n');
    ASSERT_GT(lines.size(), 5);
    QByteArray unfolded;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray part = lines[i];
        if (part.endsWith('\r')) part.chop(1);
        EXPECT_LE(part.size(), 75) << i;
        if (i > 0) {
            ASSERT_TRUE(part.startsWith(' '));
            part = part.mid(1);
        }
        EXPECT_TRUE(QString::fromUtf8(part).toUtf8() == part) << "line " << i << " splits a character";
        unfolded += part;
    }
    EXPECT_EQ(unfolded, line);
    EXPECT_EQ(vcard::fold("FN:short"), "FN:short\r\n");
}

TEST(VCardText, CardsOfOtherWritersAreRead) {
    const QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                            "item1.TEL;TYPE=\"home,voice\":123\r\n"
                            "NOTE:первая\\nвторая\\, с запятой и дли\r\n нной строкой\r\n"
                            "CATEGORIES:ТАВ,Друзья\n"
                            "X-ABLABEL;CHARSET=UTF-8:a:b\r\n"
                            "garbage without colon\r\n"
                            "END:VCARD\r\n"
                            "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nEND:VCARD\n";
    const QList<vcard::Card> cards = vcard::parse(text);
    ASSERT_EQ(cards.size(), 2);
    const vcard::Card& first = cards[0];
    EXPECT_EQ(first.version, "3.0");
    const vcard::Property* tel = first.find("TEL");
    ASSERT_TRUE(tel);
    EXPECT_EQ(tel->group, "item1");
    EXPECT_TRUE(tel->hasType("HOME"));
    EXPECT_TRUE(tel->hasType("voice"));
    EXPECT_EQ(tel->value, "123");
    EXPECT_EQ(vcard::unescapeText(first.find("NOTE")->value), "первая\nвторая, с запятой и длинной строкой");
    EXPECT_EQ(vcard::splitValue(first.find("CATEGORIES")->value, u','), (QStringList{"ТАВ", "Друзья"}));
    EXPECT_EQ(first.find("X-ABLABEL")->value, "a:b");
    EXPECT_EQ(cards[1].find("KIND")->value, "group");

    EXPECT_THROW(vcard::parse("BEGIN:VCARD\r\nFN:x\r\n"), Error);
}
