#pragma once
// Opening the program's one database connection at start-up.
#include "database.h"
#include "loginDialog.h"
#include "programDatabase.h"

#include <QString>
#include <functional>
#include <optional>

namespace tav {

class SettingsStore;

// What the connect routine asks of the user interface; the program entry
// gives the real dialogs, tests give their own.
struct ConnectUi {
    // `known`: what the program started with (no password); `reason` tells in
    // one line why the silent attempt failed.
    std::function<std::optional<LoginCredentials>(const LoginCredentials& known, const QString& reason)> askLogin;
    std::function<void(const QString& message)> showError;
};
ConnectUi desktopConnectUi();

// Why the silent attempt to open `database` failed, in one line for the login dialog.
QString silentConnectReason(const Error& failure, const QString& database);

// Opens the connection: first silently with the stored user and no password,
// then through the login dialog, which tells why the first attempt failed. A
// refusal with a server text shows it in Russian and "Программа будет
// закрыта." in one error box; a cancelled login ends
// silently. Returns whether the connection is open; when it is not, the
// program is to end without a main window. Other failures propagate.
bool ConnectDatabase(Database& db, const ConnectParams& params, const ConnectUi& ui);

// After a login: the database, user and role typed into the login dialog, where
// they differ from what the program started with, are written into the
// settings, so that the next start goes to the same server as the same user
// with the same role, and only the password is left to type.
void rememberLogin(SettingsStore* store, const ConnectParams& started, const ConnectParams& opened);

} // namespace tav
