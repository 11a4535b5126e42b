#include "browseMap.h"

#include "programSettings.h"

#include <QDesktopServices>
#include <QUrl>

namespace tav {

QString mapSearchUrl(const QString &host, const QString &address)
{
    return QStringLiteral("http://") + host + QStringLiteral("/?text=") + address;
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

void BrowseMap::browse() const
{
    // QUrl encodes the spaces and Cyrillic letters of the address itself.
    QDesktopServices::openUrl(QUrl(url_, QUrl::TolerantMode));
}

} // namespace tav
