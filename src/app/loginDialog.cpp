#include "loginDialog.h"
#include "serverUsers.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tav {

namespace {

QLineEdit *addField(QFormLayout *form, const QString &label, const QString &name, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

} // namespace

LoginDialog::LoginDialog(const LoginCredentials &known, const QString &reason, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Вход в базу данных"));
    auto *form = new QFormLayout(this);
    reason_ = new QLabel(reason);
    reason_->setObjectName(QStringLiteral("reason"));
    reason_->setWordWrap(true);   // a long path wraps instead of being cut
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reason_->setVisible(!reason.isEmpty());
    form->addRow(reason_);
    database_ = addField(form, QStringLiteral("&База данных:"), QStringLiteral("database"), known.database);
    user_ = addField(form, QStringLiteral("&Пользователь:"), QStringLiteral("user"), known.user);
    password_ = addField(form, QStringLiteral("Пар&оль:"), QStringLiteral("password"), {});
    password_->setEchoMode(QLineEdit::Password);
    role_ = addField(form, QStringLiteral("&Роль:"), QStringLiteral("role"), known.role);
    // The cooperative's roles are offered as the first letters are typed.
    QStringList roles;
    for (const CooperativeRole &role : cooperativeRoles()) roles << role.name;
    auto *completer = new QCompleter(roles, role_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    role_->setCompleter(completer);
    database_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    // Named here too, so the button reads Russian even where Qt's own translations are missing.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Database, user and role are filled in already: the password is what is left to type.
    password_->setFocus();
}

LoginCredentials LoginDialog::credentials() const
{
    return {database_->text(), user_->text(), password_->text(), role_->text()};
}

std::optional<LoginCredentials> askLogin(const LoginCredentials &known, const QString &reason, QWidget *parent)
{
    LoginDialog dialog(known, reason, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.credentials();
}

} // namespace tav
