/*
 * Turns the "Контакты" settings section into a back-end. The trimmed "Хранилище" value, compared
 * without regard to case, picks either a CardDAV store or a folder of vCard files, and any other
 * value throws tav::Error. For CardDAV the address must be set and must carry no password. The
 * user comes from the settings, or else from the address's user part.
 */
#include "contactsSettings.h"

#include "cardDavStore.h"
#include "error.h"
#include "settingsStore.h"
#include "vcardFolderStore.h"

#include <QDir>
#include <QStandardPaths>

namespace tav::contacts {

QString defaultContactsFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Veltov/contacts"));
}

std::unique_ptr<ContactsStore> openContactsStore(const SettingsStore& settings, PasswordKeeper& keeper, AskPassword ask) {
    // A missing value reads as "Папка", so without settings the folder store is used.
    const QString kind = settings.readText(settingsSection, QStringLiteral("Хранилище"), QStringLiteral("Папка")).trimmed();
    if (kind.compare(QStringLiteral("CardDAV"), Qt::CaseInsensitive) == 0) {
        const QString address = settings.readText(settingsSection, QStringLiteral("Адрес")).trimmed();
        if (address.isEmpty())
            throw Error(QStringLiteral("Не указан адрес адресной книги (раздел «Контакты», значение «Адрес» в настройках)"));
        const QUrl url(address, QUrl::StrictMode);
        if (!url.password().isEmpty())
            throw Error(QStringLiteral("В адресе адресной книги записан пароль: уберите его из настроек, "
                                       "программа спросит пароль сама"));
        QString user = settings.readText(settingsSection, QStringLiteral("Пользователь")).trimmed();
        // A user in the settings wins over one written into the address.
        if (user.isEmpty()) user = url.userName();
        // RemoveUserInfo strips the user name from the address, so it reaches the store only as
        // `user`.
        return std::make_unique<CardDavStore>(url.adjusted(QUrl::RemoveUserInfo), user, keeper, std::move(ask));
    }
    if (kind.compare(QStringLiteral("Папка"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Неизвестное хранилище контактов «%1»: укажите «Папка» или «CardDAV»").arg(kind));
    QString folder = settings.readText(settingsSection, QStringLiteral("Папка")).trimmed();
    // An empty or blank folder setting falls back to the folder below the platform's generic data
    // location.
    if (folder.isEmpty()) folder = defaultContactsFolder();
    return std::make_unique<VCardFolderStore>(folder);
}

} // namespace tav::contacts
