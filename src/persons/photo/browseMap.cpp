#include "browseMap.h"

#include "desktopOpen.h"
#include "programSettings.h"

#include <QWidget>
#include <QUrlQuery>

namespace tav {

QUrl mapSearchUrl(const QString &host, const QString &address)
{
    QUrl url(QStringLiteral("http://") + host + u'/');   // the setting may name a port too
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), address);
    // QUrlQuery leaves "+" as it is, and a server reads it as a blank.
    url.setQuery(query.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%2B")), QUrl::StrictMode);
    return url;
}

QString mapServer()
{
    const QString fallback = QStringLiteral("maps.yandex.ru");
    if (!settingsOpen()) return fallback;
    return settings().readText(QStringLiteral("Карта"), QStringLiteral("Сервер"), fallback);
}

BrowseMap::BrowseMap(QObject *parent) : QAction(QStringLiteral("&Карта"), parent)
{
    setToolTip(QStringLiteral("Найти на карте"));
    setStatusTip(QStringLiteral("Найти на карте"));
    setProperty("category", QStringLiteral("Internet"));
    setEnabled(false);
    connect(this, &QAction::triggered, this, &BrowseMap::browse);
}

void BrowseMap::setAddress(const QString &address)
{
    url_ = mapSearchUrl(mapServer(), address);
    setEnabled(!address.isEmpty());
}

// When no browser can be started, the user is told so, with the address.
void BrowseMap::browse() const
{
    openOrTell(qobject_cast<QWidget *>(parent()), url_, QStringLiteral("карту"));
}

} // namespace tav
