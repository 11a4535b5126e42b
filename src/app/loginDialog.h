#pragma once
// The login dialog shown when the database does not accept the stored user without
// a password. The typed password is handed to the caller only: it is neither logged
// nor stored.

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;

namespace tav {

inline const QString kDefaultUser = QStringLiteral("SYSDBA");

struct LoginCredentials {
    QString database;
    QString user;
    QString password;
    QString role;
};

class LoginDialog final : public QDialog {
    Q_OBJECT

public:
    // `known`: the database, user and role filled in (its password is never
    // shown); `reason` (why the login is asked for) stands in one line above the fields.
    explicit LoginDialog(const LoginCredentials &known, const QString &reason = {}, QWidget *parent = nullptr);

    LoginCredentials credentials() const;

private:
    QLabel *reason_;
    QLineEdit *database_;
    QLineEdit *user_;
    QLineEdit *password_;
    QLineEdit *role_;
};

// Asks for the login; nothing when the user cancels.
std::optional<LoginCredentials> askLogin(const LoginCredentials &known, const QString &reason = {},
                                         QWidget *parent = nullptr);

} // namespace tav
