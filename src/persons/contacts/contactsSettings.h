#pragma once
// Where the contacts go, from the settings section "Контакты":
//   "Хранилище"    "Папка" (the default) or "CardDAV";
//   "Папка"        the folder of vCard files (created when missing);
//   "Адрес"        the CardDAV address book's address;
//   "Пользователь" the CardDAV user.
// No password is read from or written to the settings.
#include "passwordKeeper.h"

#include <QString>

#include <memory>

namespace tav {
class SettingsStore;
}

namespace tav::contacts {

class ContactsStore;

inline const QString settingsSection = QStringLiteral("Контакты");

// The folder used when the settings name none.
QString defaultContactsFolder();

std::unique_ptr<ContactsStore> openContactsStore(const SettingsStore& settings, PasswordKeeper& keeper, AskPassword ask);

} // namespace tav::contacts
