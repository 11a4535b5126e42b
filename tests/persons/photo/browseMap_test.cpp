#include "browseMap.h"
#include "programSettings.h"
#include "urlCatcher.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tav {
namespace {

const QString address = QStringLiteral("г. Тверь, ул. Гаражная, 5");

// Each test starts from a settings store of its own, empty unless the test writes to it.
class BrowseMapTest : public testing::Test {
protected:
    void SetUp() override { openSettings(folder.filePath(QStringLiteral("tav.ini"))); }
    QTemporaryDir folder;
};

TEST_F(BrowseMapTest, IsAnInternetCommandDisabledUntilThereIsAnAddress)
{
    BrowseMap map;
    EXPECT_EQ(map.text(), QStringLiteral("&Карта"));
    EXPECT_EQ(map.statusTip(), QStringLiteral("Найти на карте"));
    EXPECT_EQ(map.toolTip(), QStringLiteral("Найти на карте"));
    EXPECT_EQ(map.property("category").toString(), QStringLiteral("Internet"));
    EXPECT_FALSE(map.isEnabled());
}

// The address the map service reads back from the query of the command's URL.
QString searchedAddress(const QUrl &url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
}

TEST_F(BrowseMapTest, PutsTheWholeAddressIntoTheQueryAndIsEnabledOnlyForOne)
{
    struct Case {
        QString address;
        bool enabled;
    };
    // One command through all the cases, in turn: enabling must also be undone.
    const Case cases[] = {
        {address, true},
        {QString(), false},
        {QStringLiteral(" "), true},
        {QStringLiteral(""), false},
        // Characters that end a query value or the query itself, or that a server reads as a blank.
        {QStringLiteral("ул. Мира, 5 #2 & 3"), true},
        {QStringLiteral("a=b+c; 100% d/e?f"), true},
    };
    BrowseMap map;
    for (const Case &c : cases) {
        map.setAddress(c.address);
        const QUrl url = map.url();
        EXPECT_EQ(url.scheme(), QStringLiteral("http"));
        EXPECT_EQ(url.host(), QStringLiteral("maps.yandex.ru"));
        EXPECT_EQ(url.path(), QStringLiteral("/"));
        EXPECT_FALSE(url.hasFragment());
        EXPECT_EQ(QUrlQuery(url).queryItems().size(), 1);
        EXPECT_EQ(searchedAddress(url), c.address);
        EXPECT_EQ(map.isEnabled(), c.enabled) << "«" << c.address.toStdString() << "»";
    }
    map.setAddress(QStringLiteral("a&b #1+2"));
    EXPECT_EQ(map.url().toString(QUrl::FullyEncoded), QStringLiteral("http://maps.yandex.ru/?text=a%26b%20%231%2B2"));
}

TEST_F(BrowseMapTest, TriggeringOpensTheSearchForTheWholeAddressInTheBrowser)
{
    const QString address = QStringLiteral("г. Тверь, ул. Мира, 5 #2 & 3+4");
    UrlCatcher browser;
    BrowseMap map;
    map.setAddress(address);
    map.trigger();
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl opened = browser.opened.constFirst();
    EXPECT_EQ(opened.scheme(), QStringLiteral("http"));
    EXPECT_EQ(opened.host(), QStringLiteral("maps.yandex.ru"));
    EXPECT_EQ(opened.path(), QStringLiteral("/"));
    EXPECT_EQ(searchedAddress(opened), address);
}

TEST_F(BrowseMapTest, UsesTheMapServerFromTheSettings)
{
    settings().writeText(QStringLiteral("Карта"), QStringLiteral("Сервер"), QStringLiteral("maps.example.org"));
    UrlCatcher browser;
    BrowseMap map;
    map.setAddress(address);
    EXPECT_EQ(map.url().host(), QStringLiteral("maps.example.org"));
    EXPECT_EQ(searchedAddress(map.url()), address);
    map.trigger();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.constFirst().host(), QStringLiteral("maps.example.org"));
}

} // namespace
} // namespace tav
