#pragma once
// The login dialog shown when the database does not accept the stored user without
// a password. The typed password is handed to the caller only: it is neither logged
// nor stored.

#include <QDialog>
#include <QString>

#include <optional>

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
    LoginDialog(const QString &database, const QString &user, QWidget *parent = nullptr);

    LoginCredentials credentials() const;

private:
    QLineEdit *database_;
    QLineEdit *user_;
    QLineEdit *password_;
    QLineEdit *role_;
};

// Asks for the login; nothing when the user cancels.
std::optional<LoginCredentials> askLogin(const QString &database, const QString &user = kDefaultUser,
                                         QWidget *parent = nullptr);

} // namespace tav
