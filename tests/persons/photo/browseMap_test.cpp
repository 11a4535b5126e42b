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

TEST_F(BrowseMapTest, AppendsTheAddressUnchangedAndIsEnabledOnlyForOne)
{
    struct Case {
        QString address;
        QString url;
        bool enabled;
    };
    // One command through all the cases, in turn: enabling must also be undone.
    const Case cases[] = {
        {address, QStringLiteral("http://maps.yandex.ru/?text=г. Тверь, ул. Гаражная, 5"), true},
        {QString(), QStringLiteral("http://maps.yandex.ru/?text="), false},
        {QStringLiteral(" "), QStringLiteral("http://maps.yandex.ru/?text= "), true},
        {QStringLiteral(""), QStringLiteral("http://maps.yandex.ru/?text="), false},
        {QStringLiteral("a&b #1"), QStringLiteral("http://maps.yandex.ru/?text=a&b #1"), true},
    };
    BrowseMap map;
    for (const Case &c : cases) {
        map.setAddress(c.address);
        EXPECT_EQ(map.url(), c.url);
        EXPECT_EQ(map.isEnabled(), c.enabled) << "«" << c.address.toStdString() << "»";
    }
}

TEST_F(BrowseMapTest, TriggeringOpensTheSearchForTheAddressInTheBrowser)
{
    UrlCatcher browser;
    BrowseMap map;
    map.setAddress(address);
    map.trigger();
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl opened = browser.opened.constFirst();
    EXPECT_EQ(opened.scheme(), QStringLiteral("http"));
    EXPECT_EQ(opened.host(), QStringLiteral("maps.yandex.ru"));
    EXPECT_EQ(opened.path(), QStringLiteral("/"));
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), address);
}

TEST_F(BrowseMapTest, UsesTheMapServerFromTheSettings)
{
    settings().writeText(QStringLiteral("Карта"), QStringLiteral("Сервер"), QStringLiteral("maps.example.org"));
    UrlCatcher browser;
    BrowseMap map;
    map.setAddress(address);
    EXPECT_EQ(map.url(), QStringLiteral("http://maps.example.org/?text=г. Тверь, ул. Гаражная, 5"));
    map.trigger();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.constFirst().host(), QStringLiteral("maps.example.org"));
}

} // namespace
} // namespace tav
