/*
 * Tests of the free functions that parse column captions. splitTitleAndHint cuts a caption into a
 * title and a hint at the first "- ". titleLevels splits a title at every bar. titleWidths gives
 * each column the width of its caption's widest level, leaving out levels shared with neighbouring
 * columns.
 */
#include "titles.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(TitleAndHint, SplitsAtTheFirstDashAndBlank) {
    struct Case {
        const char* caption;
        const char* title;
        const char* hint;
    };
    const Case cases[] = {
        {"Объем - рабочий объем цилиндров", "Объем", " рабочий объем цилиндров"},
        {"Телефоны|мобильный-2", "Телефоны|мобильный-2", ""},     // a dash without a blank is part of the title
        {"Баланс|общий - сумма платежей", "Баланс|общий", " сумма платежей"},
        {"Кто-то - это - он", "Кто-то", " это - он"},            // the first "- " decides
        {"Имя- пояснение", "Им", " пояснение"},                   // one character before the dash goes
        {"- только пояснение", "", " только пояснение"},
        {"Конец -", "Конец -", ""},
        {"", "", ""},
    };
    // SCOPED_TRACE names the caption in each failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const TitleAndHint parts = splitTitleAndHint(QString::fromUtf8(c.caption));
        EXPECT_EQ(parts.title, QString::fromUtf8(c.title));
        EXPECT_EQ(parts.hint, QString::fromUtf8(c.hint));
    }
}

TEST(TitleLevels, SplitsAtEveryBar) {
    EXPECT_EQ(titleLevels("Кандидат"), QStringList{"Кандидат"});
    EXPECT_EQ(titleLevels("Человек|Фамилия"), (QStringList{"Человек", "Фамилия"}));
    EXPECT_EQ(titleLevels("Счетчик|предыдущий|дата"), (QStringList{"Счетчик", "предыдущий", "дата"}));
}

TEST(TitleWidths, CountEveryLevelAColumnHoldsAloneButNotASharedGroup) {
    // Counting characters as the measure keeps the expected widths easy to check by hand.
    auto letters = [](const QString& text) { return int(text.size()); };
    const QStringList captions{"Человек|Фамилия", "Человек|Имя", "Дата рождения", "Собственность|дата",
                               "История", "Счетчик|предыдущий|показания", "Счетчик|предыдущий|дата",
                               "Счетчик|разность"};
    // For example, "Человек" is shared by the first two columns, so they count only "Фамилия" (7)
    // and "Имя" (3). "Собственность" is held by one column alone, so it counts: 13 beats "дата"
    // (4). The two "Счетчик|предыдущий" columns count only their last levels (9 and 4).
    const std::vector<int> expected{7, 3, 13, 13, 7, 9, 4, 8};
    EXPECT_EQ(titleWidths(captions, letters), expected);
}
