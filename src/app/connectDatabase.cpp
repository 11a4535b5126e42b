/*
 * Opens the database at start-up in two steps: a silent attempt with the stored user and no
 * password, then the login dialog told why the first attempt failed. The dialog and error box come
 * through ConnectUi, so the same flow runs with other interfaces. Afterwards rememberLogin writes
 * back whatever the user changed in the dialog.
 */
#include "connectDatabase.h"

#include "keyboardLayout.h"
#include "settingsStore.h"

#include <QFileInfo>
#include <QMessageBox>

#include <ibase.h>

namespace tav {

// The error box has no parent because no main window exists yet during connection.
ConnectUi desktopConnectUi() {
    return {[](const LoginCredentials& known, const QString& reason) { return askLogin(known, reason); },
            [](const QString& message) { QMessageBox::critical(nullptr, QString(), message, QMessageBox::Ok); }};
}

namespace {

// A path on this computer, not "host:path" or "host/port:path" of a server.
bool isLocalPath(const QString& database) {
    // "server:/db/x.fdb" has its colon at index 6 and does not start with '/', so it counts as a
    // server path; "/var/db/x.fdb" has no colon and is local.
    const qsizetype colon = database.indexOf(u':');
    return colon < 0 || database.startsWith(u'/');
}

} // namespace

QString silentConnectReason(const Error& failure, const QString& database) {
    const auto* db = dynamic_cast<const DbError*>(&failure);
    // A failure that is not a DbError carries no codes and falls through to the generic reason.
    const QList<qint64> codes = db ? db->codes : QList<qint64>{};
    // Checked in order: another process holding the file comes before a missing file or a refused
    // login.
    if (codes.contains(isc_already_opened))
        return QStringLiteral("База данных открыта другой копией программы: встроенный сервер открывает файл "
                              "только для одного процесса.");
    // A missing file is named only when the path is local and really absent; an open error on a
    // server keeps the generic reason.
    if (codes.contains(isc_io_open_err) && isLocalPath(database) && !QFileInfo::exists(database))
        return QStringLiteral("Файл базы данных не найден: %1").arg(database);
    if (codes.contains(isc_login)) return QStringLiteral("Сервер не принял вход без пароля.");
    // simplified turns a multi-line server message into the single line the dialog expects.
    return QStringLiteral("Подключиться без пароля не удалось: %1").arg(failure.text.simplified());
}

bool ConnectDatabase(Database& db, const ConnectParams& params, const ConnectUi& ui) {
    QString reason;
    try {
        // Only Error is caught here; any other exception leaves ConnectDatabase.
        db.open(params);
    } catch (const Error& failure) {
        // Not accepted without a password: ask for the login, typed in the Latin layout.
        reason = silentConnectReason(failure, params.database);
        ActivateKeyboardLayout(kUsEnglishLayout);
    }
    // Tested rather than relying on the catch, so an open that returned without connecting also
    // leads to the dialog.
    if (!db.isOpen()) {
        // The password slot is always empty, so the dialog never shows a password.
        const std::optional<LoginCredentials> login = ui.askLogin({params.database, params.user, {}, params.role}, reason);
        if (!login) return false;   // cancelled: the program ends without a word
        // Copying first keeps fields the dialog does not edit, such as the connect timeout.
        ConnectParams typed = params;
        typed.database = login->database;
        typed.user = login->user;
        typed.password = login->password;
        typed.role = login->role;
        try {
            db.open(typed);
        } catch (const DbError& e) {
            // A failure without a server text ends the program with no message at all.
            if (e.hasServerMessage())
                ui.showError(e.text + QChar(10) + QStringLiteral("Программа будет закрыта."));
            return false;
        }
    }
    if (!db.isOpen()) return false;
    // The Russian layout returns only after a successful connection.
    ActivateKeyboardLayout(kRussianLayout);
    return true;
}

// Only values that changed are written, and the password never is; with no settings store nothing
// is saved.
void rememberLogin(SettingsStore* store, const ConnectParams& started, const ConnectParams& opened) {
    if (!store) return;
    if (opened.database != started.database) store->writeText(QString(), databaseSetting, opened.database);
    if (opened.user != started.user) store->writeText(QString(), userSetting, opened.user);
    if (opened.role != started.role) store->writeText(QString(), roleSetting, opened.role);
}

} // namespace tav
