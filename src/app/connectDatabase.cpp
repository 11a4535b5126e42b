#include "connectDatabase.h"

#include "keyboardLayout.h"

#include <QMessageBox>

namespace tav {

ConnectUi desktopConnectUi() {
    return {[](const QString& database, const QString& user) { return askLogin(database, user); },
            [](const QString& message) { QMessageBox::critical(nullptr, QString(), message, QMessageBox::Ok); }};
}

bool ConnectDatabase(Database& db, const ConnectParams& params, const ConnectUi& ui) {
    try {
        db.open(params);
    } catch (const Error&) {
        // Not accepted without a password: ask for the login, typed in the Latin layout.
        ActivateKeyboardLayout(kUsEnglishLayout);
    }
    if (!db.isOpen()) {
        const std::optional<LoginCredentials> login = ui.askLogin(params.database, params.user);
        if (!login) return false;   // cancelled: the program ends without a word
        ConnectParams typed = params;
        typed.database = login->database;
        typed.user = login->user;
        typed.password = login->password;
        typed.role = login->role;
        try {
            db.open(typed);
        } catch (const DbError& e) {
            if (e.hasServerMessage())
                ui.showError(e.serverText + QChar(10) + QStringLiteral("Программа будет закрыта."));
            return false;
        }
    }
    if (!db.isOpen()) return false;
    ActivateKeyboardLayout(kRussianLayout);
    return true;
}

} // namespace tav
