#pragma once
// The map command: looks the current person's address up on a web map in the
// default browser. The map server is a setting.
#include <QAction>
#include <QString>
#include <QUrl>

namespace tav {

// The map server's search page for this address: the whole address is the
// value of the query key "text", encoded so that "#", "&", "+" and "=" in it
// stay part of the address.
QUrl mapSearchUrl(const QString &host, const QString &address);

// The map server from the settings ("Карта", "Сервер"), maps.yandex.ru when not set.
QString mapServer();

class BrowseMap final : public QAction {
    Q_OBJECT
public:
    explicit BrowseMap(QObject *parent = nullptr);

    // Points the command at this address; it is enabled only when there is one.
    void setAddress(const QString &address);
    const QUrl &url() const { return url_; }

private:
    void browse() const;

    QUrl url_;
};

} // namespace tav
