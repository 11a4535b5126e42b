#include "loginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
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

LoginDialog::LoginDialog(const QString &database, const QString &user, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Вход в базу данных"));
    auto *form = new QFormLayout(this);
    database_ = addField(form, QStringLiteral("&База данных:"), QStringLiteral("database"), database);
    user_ = addField(form, QStringLiteral("&Пользователь:"), QStringLiteral("user"), user);
    password_ = addField(form, QStringLiteral("Пар&оль:"), QStringLiteral("password"), {});
    password_->setEchoMode(QLineEdit::Password);
    role_ = addField(form, QStringLiteral("&Роль:"), QStringLiteral("role"), {});
    database_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    // The program ships no Qt translations, so the cancel button gets its Russian caption here.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Database and user are filled in already: the password is what is left to type.
    password_->setFocus();
}

LoginCredentials LoginDialog::credentials() const
{
    return {database_->text(), user_->text(), password_->text(), role_->text()};
}

std::optional<LoginCredentials> askLogin(const QString &database, const QString &user, QWidget *parent)
{
    LoginDialog dialog(database, user, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.credentials();
}

} // namespace tav
