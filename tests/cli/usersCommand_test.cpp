// tav-cli users on the loopback server: SYSDBA gives a cashier and the board
// logins of their own with Cyrillic names and passwords full of quotes, and
// those logins then do their work, and no more, in the cooperative's database.
#include "testDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tav;
using test::ServerAddress;
using test::TestDatabase;
using test::uniqueName;

namespace {

// The result of one tool run: the exit code (-1 when the process did not exit normally), plus its
// standard output and standard error decoded as UTF-8.
struct ToolRun {
    int code = -1;
    QString out, error;
};

struct ServerUsersCommand : ::testing::Test {
    ServerAddress server = ServerAddress::fromEnvironment();
    std::unique_ptr<TestDatabase> t;
    // TearDown drops every name listed here, so a login a test creates is removed even when an
    // assertion stops the test early.
    QStringList made;   // logins to drop whatever the test did

    void SetUp() override {
        if (!server.isSet()) GTEST_SKIP() << "no test server: run through scripts/test";
        t = std::make_unique<TestDatabase>(TestDatabase::Content::Demo, server);
    }
    void TearDown() override {
        for (const QString& login : made) {
            // A failed drop is swallowed, because the test may already have removed the login, or
            // a refused request never created it.
            try {
                t->executeAlone(QStringLiteral("drop user \"%1\"").arg(login));
            } catch (const Error&) {
                // dropped by the test itself
            }
        }
    }

    // tav-cli users as SYSDBA, with `input` on its standard input (closed when null).
    ToolRun users(const QStringList& arguments, const char* input = nullptr, const QString& database = {}) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_PASSWORD"), server.password);
        tool.setProcessEnvironment(env);
        tool.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tav-cli")),
                   QStringList{"--database", database.isEmpty() ? t->params().database : database, "users"} + arguments);
        if (input) tool.write(input);
        // The write channel is closed even without input, so the tool meets end of input at once.
        // The case that expects "Пароль не прочитан" relies on this.
        tool.closeWriteChannel();
        tool.waitForFinished(60000);
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
    }

    // Opens the cooperative's database as the login; the server's answer when it refuses.
    std::unique_ptr<Database> login(const QString& user, const QString& password, const QString& role,
                                    QString* refused = nullptr) {
        // The login starts from the fixture's connection parameters and swaps in only the user,
        // password and role.
        ConnectParams params = t->params();
        params.user = user;
        params.password = password;
        params.role = role;
        auto db = std::make_unique<Database>();
        try {
            db->open(params);
        } catch (const Error& e) {
            // On refusal the server's text goes to `refused` when asked for, and a null pointer is
            // returned so callers can test the result as a boolean.
            if (refused) *refused = e.text;
            return nullptr;
        }
        return db;
    }

    // Probes a grant: true when the statement runs, and false on any Error, whether the refusal
    // comes from missing privileges or anything else.
    static bool allowed(Database& db, const QString& sql) {
        try {
            db.execute(sql);
            return true;
        } catch (const Error&) {
            return false;
        }
    }
};

} // namespace

TEST_F(ServerUsersCommand, ACashierAndTheBoardGetLoginsThatDoTheirWorkAndNoMore) {
    const QString cashier = uniqueName(QStringLiteral("Кассир_"));
    // The board name is kept in upper case because it is added in lower case below and is expected
    // to be listed upper-cased.
    const QString board = uniqueName(QStringLiteral("board_")).toUpper();
    made << cashier << board;
    // The password mixes Cyrillic, both quote kinds, a backslash, a semicolon and a comment
    // marker. It is fed with a newline, and the login below uses it without one, so the tool must
    // strip the line end.
    const QByteArray password = "пароль 'с' \"кавычками\" \\ ; -- и знаками";

    ToolRun r = users({"add", cashier, "кассир"}, password + "\n");
    ASSERT_EQ(r.code, 0) << r.error.toStdString();
    EXPECT_EQ(r.out.toStdString(), QString("Пользователь %1 заведен с ролью кассир (TAV_KASSIR); при входе укажите роль "
                                           "TAV_KASSIR\n").arg(cashier).toStdString());
    // A name in Latin letters is kept in upper case, as the server folds it at login.
    r = users({"add", board.toLower(), "TAV_PRAVLENIE"}, "секрет\r\n");
    ASSERT_EQ(r.code, 0) << r.error.toStdString();

    // With no arguments the command lists logins, one per line, as the name, a tab, the role's
    // title and the role's name in parentheses.
    r = users({});
    ASSERT_EQ(r.code, 0) << r.error.toStdString();
    EXPECT_TRUE(r.out.split(u'\n').contains(cashier + "\tкассир (TAV_KASSIR)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.split(u'\n').contains(board + "\tправление (TAV_PRAVLENIE)")) << r.out.toStdString();

    // The smallest MEMBER id is used so the payment refers to a member that exists in the demo
    // content.
    const QString member = t->db().selectValue("select min(ID) from MEMBER").toString();
    const QString pay = "insert into PAY (MEMBER_ID, STAMP, AMOUNT, KIND) values (" + member + ", '2026-12-18 10:00', 500, 1)";
    auto kassa = login(cashier, QString::fromUtf8(password), "TAV_KASSIR");
    ASSERT_TRUE(kassa);
    // The cashier's role may add a payment, but may neither delete payments nor change a member.
    EXPECT_TRUE(allowed(*kassa, pay));
    EXPECT_FALSE(allowed(*kassa, "delete from PAY where MEMBER_ID = " + member));
    EXPECT_FALSE(allowed(*kassa, "update MEMBER set F = 'Иванов' where ID = " + member));
    auto pravlenie = login(board.toLower(), "секрет", "TAV_PRAVLENIE");
    ASSERT_TRUE(pravlenie);
    // The board's role may update MEMBER but may not empty IBE$REPORTS.
    EXPECT_TRUE(allowed(*pravlenie, "update MEMBER set F = F where ID = " + member));
    EXPECT_FALSE(allowed(*pravlenie, "delete from IBE$REPORTS"));
    // A wrong password is refused for the cashier.
    EXPECT_FALSE(login(cashier, "секрет", "TAV_KASSIR"));

    // The password action reads the new password from standard input, just as add does.
    r = users({"password", cashier}, "новый пароль\n");
    ASSERT_EQ(r.code, 0) << r.error.toStdString();
    QString refused;
    EXPECT_FALSE(login(cashier, QString::fromUtf8(password), "TAV_KASSIR", &refused));
    // After the change the old password is refused with the server's exact message, and the new
    // one opens the login.
    EXPECT_EQ(refused.toStdString(), "Неверное имя пользователя или пароль.");
    EXPECT_TRUE(login(cashier, "новый пароль", "TAV_KASSIR"));

    // The cashier's open connection is released before the login is removed.
    kassa.reset();
    r = users({"remove", cashier});
    ASSERT_EQ(r.code, 0) << r.error.toStdString();
    EXPECT_FALSE(login(cashier, "новый пароль", "TAV_KASSIR"));
    // The role goes with the login: a later login of the same name starts with nothing.
    EXPECT_EQ(t->db().selectValue("select count(*) from rdb$user_privileges where rdb$user = :u", {{"u", cashier}}).toInt(), 0);
    // The removed login no longer appears in the list.
    EXPECT_FALSE(users({}).out.contains(cashier));
}

TEST_F(ServerUsersCommand, WrongRequestsChangeNothingAndSayWhyInOneLine) {
    const QString existing = uniqueName(QStringLiteral("K_"));
    // "Новый" is listed for teardown in case any refused request did create it.
    made << existing << QStringLiteral("Новый");
    // The existing login is created with a role title, not a role name, and with the password that
    // must still work at the end.
    ASSERT_EQ(users({"add", existing, "кассир"}, "секрет\n").code, 0);
    // A database given as a path to a local file, used only for the final call that expects the
    // command to refuse.
    const QString local = QDir::temp().filePath(QStringLiteral("tav.fdb"));
    struct Case {
        QStringList arguments;
        const char* input;
        int code;
        QString error;
    };
    // Each case gives arguments, standard input (null closes it empty), the exit code and a
    // message prefix. Refused requests exit with 1; an unknown action or too few arguments exits
    // with 2. The existing name in lower case must be found and named as stored.
    const QList<Case> cases{
        {{"add", "x\"; drop table PAY; --", "кассир"}, "p\n", 1, "В имени пользователя «x\"; drop table PAY; --» можно писать только"},
        {{"add", "x' or '1'='1", "кассир"}, "p\n", 1, "В имени пользователя «x' or '1'='1» можно писать только"},
        {{"add", "Абвгдежзийклмнопрст", "кассир"}, "p\n", 1, "Имя пользователя «Абвгдежзийклмнопрст» слишком длинное"},
        {{"add", "Новый", "бухгалтер"}, "p\n", 1, "Неизвестная роль «бухгалтер»"},
        {{"add", "Новый", "кассир"}, "\n", 1, "Пароль не может быть пустым."},
        {{"add", "Новый", "кассир"}, nullptr, 1, "Пароль не прочитан"},
        {{"add", "Новый", "кассир"}, "a\tb\n", 1, "В пароле не должно быть управляющих символов"},
        {{"add", existing.toLower(), "правление"}, "p\n", 1, "Пользователь «" + existing + "» на сервере уже есть."},
        {{"remove", "sysdba"}, nullptr, 1, "Пользователя SYSDBA удалить нельзя."},
        {{"password", "Нет_такого"}, "p\n", 1, "Пользователя «Нет_такого» на сервере нет."},
        {{"rename", existing}, nullptr, 2, "Неизвестное действие «rename»"},
        {{"add", existing}, nullptr, 2, "Использование: tav-cli users add ИМЯ РОЛЬ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun r = users(c.arguments, c.input);
        EXPECT_EQ(r.code, c.code);
        // Only the start of the message is fixed, but it must stay on one line.
        EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
        EXPECT_EQ(r.error.count(u'\n'), 1);
    }
    // Other tests change the shared server's logins meanwhile: look at this test's names only.
    const QStringList listed = users({}).out.split(u'\n');
    // The listing is checked only for this test's names: the existing login keeps its role, and no
    // line starts with a name that was refused.
    EXPECT_TRUE(listed.contains(existing + "\tкассир (TAV_KASSIR)")) << listed.join(u'\n').toStdString();
    for (const QString& line : listed) EXPECT_FALSE(line.startsWith("Новый") || line.startsWith("Нет_такого")) << line.toStdString();
    const ToolRun onFile = users({}, nullptr, local);
    // On a local file the command exits with 2 and says that users are created on a Firebird
    // server.
    EXPECT_EQ(onFile.code, 2);
    EXPECT_TRUE(onFile.error.startsWith("Пользователи заводятся на сервере Firebird")) << onFile.error.toStdString();
    // The old password still opens the login the refused requests named.
    EXPECT_TRUE(login(existing, "секрет", "TAV_KASSIR"));
}
