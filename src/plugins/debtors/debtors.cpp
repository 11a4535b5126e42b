// The plug-in "Должники": a child window of the program listing the persons who owe
// the cooperative, read through the program's own database connection (the attachment
// of the moment, followed through reconnects, where the host offers it).
#include "debtorsWindow.h"

#include <tavPlugin.h>

#include <QFile>
#include <QMessageBox>

TAV_PLUGIN_EXPORT const char16_t *PluginName()
{
    return u"Должники";
}

TAV_PLUGIN_EXPORT void FibPluginExec(QAction *action, Firebird::IAttachment *attachment)
{
    const TavPluginHost *host = tavPluginHost(action);
    auto *window = new debtors::DebtorsWindow(attachment, host, action);
    if (host && host->version >= 1) {
        host->addChildWindow(host->host, window, action->text());
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(action->text());
    window->show();
}

TAV_PLUGIN_EXPORT void PluginExec(QAction *action)
{
    const TavPluginHost *host = tavPluginHost(action);
    QMessageBox::warning(host ? host->mainWindow(host->host) : nullptr, action->text(),
                         QStringLiteral("Список должников читается из базы данных, а программа к ней не подключена."));
}

TAV_PLUGIN_EXPORT const unsigned char *MAINICON(std::size_t *size)
{
    static const QByteArray picture = [] {
        QFile file(QStringLiteral(":/Debtors/debtors-64.png"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    *size = std::size_t(picture.size());
    return reinterpret_cast<const unsigned char *>(picture.constData());
}
