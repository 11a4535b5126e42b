/*
 * Checks downloadStatusText against a table of codes: nine codes give Russian texts, the other
 * listed codes give their names in capitals, and 0, 53 and -1 give an empty string.
 */
#include "statusTexts.h"

#include <gtest/gtest.h>

using namespace tav;

TEST(DownloadStatusText, NineRussianTextsTheOtherCodesByName) {
    const std::pair<int, const char*> cases[] = {
        {1, "Поиск ресурса"},       {2, "Соединение"},       {3, "Перенаправление"},
        {4, "Начало загрузки"},     {5, "Загрузка"},         {6, "Завершение загрузки"},
        {7, "Начало загрузки компонентов"}, {11, "Отправка запроса"}, {13, "Тип доступен"},
        {8, "INSTALLINGCOMPONENTS"}, {10, "USINGCACHEDCOPY"}, {12, "CLASSIDAVAILABLE"},
        {14, "CACHEFILENAMEAVAILABLE"}, {34, "COOKIE_SENT"}, {44, "P3P_HEADER"},
        {51, "PUBLISHERAVAILABLE"}, {52, "DISPLAYNAMEAVAILABLE"},
        {0, ""}, {53, ""}, {-1, ""},
    };
    // The status is added to each failure message, so a failing code is named.
    for (const auto& [status, text] : cases) EXPECT_EQ(downloadStatusText(status), QString::fromUtf8(text)) << status;
}
