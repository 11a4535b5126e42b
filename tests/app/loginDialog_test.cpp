/*
 * Checks the login dialog and askLogin through the dialog's child widgets, which are found by
 * object name: the line edits "database", "user", "password" and "role", the label "reason" and
 * the button box. The constructor tests read these fields directly. The askLogin tests call
 * answerLogin before the call, so a zero-delay timer fills the fields and clicks a button once the
 * modal dialog's event loop runs. Each test then checks the optional that askLogin returns.
 */
#include "loginDialog.h"
#include "qtPrinting.h"

#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Finds one of the dialog's line edits by object name and yields null when there is no such child;
// the tests dereference the result directly, so a renamed field crashes the test rather than
// failing it.
QLineEdit *field(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
}

TEST(LoginDialog, StartsWithTheDatabaseUserAndRoleAndAHiddenEmptyPassword)
{
    // A password handed in is never shown.
    LoginDialog dialog({QStringLiteral("/srv/tav.fdb"), QStringLiteral("Кассир1"), QStringLiteral("old"),
                        QStringLiteral("TAV_KASSIR")});
    EXPECT_EQ(field(dialog, "database")->text(), QStringLiteral("/srv/tav.fdb"));
    EXPECT_EQ(field(dialog, "user")->text(), QStringLiteral("Кассир1"));
    EXPECT_EQ(field(dialog, "password")->text(), QString());
    EXPECT_EQ(field(dialog, "password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field(dialog, "role")->text(), QStringLiteral("TAV_KASSIR"));
    // isVisibleTo is used because this dialog is never shown; it tells whether the label would be
    // visible once the dialog is.
    EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("reason"))->isVisibleTo(&dialog));
}

TEST(LoginDialog, OffersTheCooperativesRolesForWhatIsTyped)
{
    LoginDialog dialog({QStringLiteral("/srv/tav.fdb"), kDefaultUser});
    QCompleter *completer = field(dialog, "role")->completer();
    ASSERT_NE(completer, nullptr);
    struct Case {
        const char *typed;
        QStringList offered;
    };
    // Prefixes match without regard to case: "tav_" offers both roles, "TAV_P" narrows the list to
    // one, and a prefix that no role starts with offers an empty list.
    const Case cases[] = {{"tav_", {"TAV_KASSIR", "TAV_PRAVLENIE"}}, {"TAV_P", {"TAV_PRAVLENIE"}}, {"бух", {}}};
    for (const Case &c : cases) {
        completer->setCompletionPrefix(QString::fromUtf8(c.typed));
        QStringList offered;
        // setCurrentRow returns false past the last completion, which ends the loop, so the
        // completions are gathered in the completer's own order.
        for (int row = 0; completer->setCurrentRow(row); ++row) offered << completer->currentCompletion();
        EXPECT_EQ(offered, c.offered) << c.typed;
    }
}

TEST(LoginDialog, ShowsTheReasonAboveTheFields)
{
    const QString reason = QStringLiteral("Файл базы данных не найден: /srv/tav.fdb");
    LoginDialog dialog({QStringLiteral("/srv/tav.fdb"), kDefaultUser}, reason);
    // The dialog is shown so that its layout assigns real geometry and visibility before the
    // label's place is compared.
    dialog.show();
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("reason"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), reason);
    // The label's bottom edge lies above the database field's top edge.
    EXPECT_LT(label->geometry().bottom(), field(dialog, "database")->geometry().top());
}

// Answers the login dialog once it is shown: types into it, then presses a button.
void answerLogin(QDialogButtonBox::StandardButton button)
{
    // A zero-delay timer fires only when an event loop runs, which here is the modal loop inside
    // askLogin, so answerLogin must be called before askLogin.
    QTimer::singleShot(0, [button] {
        // ASSERT_NE inside the lambda returns only from the lambda, so when no LoginDialog is
        // active the test fails without typing or clicking anything.
        auto *dialog = qobject_cast<LoginDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        field(*dialog, "database")->setText(QStringLiteral("server:/db/тав.fdb"));
        field(*dialog, "user")->setText(QStringLiteral("CASHIER"));
        field(*dialog, "password")->setText(QStringLiteral("s3cret"));
        field(*dialog, "role")->setText(QStringLiteral("KASSA"));
        dialog->findChild<QDialogButtonBox *>()->button(button)->click();
    });
}

TEST(LoginDialog, OkGivesTheTypedValues)
{
    answerLogin(QDialogButtonBox::Ok);
    const auto login = askLogin({QStringLiteral("/srv/tav.fdb"), kDefaultUser});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->database, QStringLiteral("server:/db/тав.fdb"));
    EXPECT_EQ(login->user, QStringLiteral("CASHIER"));
    EXPECT_EQ(login->password, QStringLiteral("s3cret"));
    EXPECT_EQ(login->role, QStringLiteral("KASSA"));
}

TEST(LoginDialog, CancelGivesNothing)
{
    answerLogin(QDialogButtonBox::Cancel);
    // Cancel yields an empty optional, which converts to false.
    EXPECT_FALSE(askLogin({QStringLiteral("/srv/tav.fdb"), kDefaultUser}));
}

} // namespace
} // namespace tav
