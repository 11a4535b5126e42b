#pragma once
// Catches the addresses that the program hands to the desktop, so that a test sees
// what would have been opened and no browser starts.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace tav {

class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace tav
