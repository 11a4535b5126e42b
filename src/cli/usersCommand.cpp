// tav-cli users: the cooperative's logins on its Firebird server, each with
// the role of a cashier or of the board (the roles are created on first use).
// Run as SYSDBA; a new password is read from the standard input, never from
// the command line, where other users of the computer could see it.
#include "cliCommands.h"
#include "cliSession.h"
#include "programDatabase.h"
#include "serverUsers.h"

#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace tav::cli {

namespace {

// Shared by the command's help line and the error for an unknown action, so the two cannot drift
// apart.
const QString synopsis = QStringLiteral("[add ИМЯ РОЛЬ | password ИМЯ | remove ИМЯ]");

// One line of the standard input; at a terminal without echo.
QString readLine(const QString& prompt) {
    // Echo is turned off only when the standard input is a terminal; piped input gets no prompt
    // and is read as it comes.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        QTextStream(stderr) << prompt << Qt::flush;
        // saved keeps the terminal's settings so they are put back after the read whether or not a
        // line came. The newline written afterwards stands in for the Enter that was not echoed.
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        QTextStream(stderr) << '\n';
    }
    // End of input before any line throws, but an empty line is returned as an empty password. A
    // trailing carriage return, as left by a Windows line ending, is dropped.
    if (!read) throw Error(QStringLiteral("Пароль не прочитан: подайте его на стандартный ввод одной строкой."));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

QString newPassword(const QString& login) {
    const QString password = readLine(QStringLiteral("Пароль пользователя %1: ").arg(login));
    // The second entry is asked only at a terminal, since piped input supplies one line. Both
    // entries are compared before the server is asked to change anything, so a mismatch leaves it
    // untouched.
    if (isatty(STDIN_FILENO) && readLine(QStringLiteral("Повторите пароль: ")) != password)
        throw Error(QStringLiteral("Пароли не совпали; ничего не изменено."));
    return password;
}

void expectArguments(const QStringList& arguments, qsizetype count, const QString& usage) {
    if (arguments.size() != count) throw UsageError(QStringLiteral("Использование: tav-cli users %1").arg(usage));
}

// One line per login: the name, a tab, then each role as its Russian name with the server's role
// name in parentheses, or a dash when the login has none.
int listUsers(ServerUsers& users) {
    QTextStream out(stdout);
    for (const CooperativeUser& user : users.list()) {
        QStringList roles;
        for (const QString& role : user.roles) roles << QStringLiteral("%1 (%2)").arg(cooperativeRole(role).russian, role);
        out << user.name << '\t' << (roles.isEmpty() ? QStringLiteral("—") : roles.join(QStringLiteral(", "))) << '\n';
    }
    return 0;
}

int manageUsers(Session& session, const QStringList& arguments) {
    // Users are managed through the session's own connection parameters, and only against a server
    // database; a local file path is refused before any connection is made.
    const ConnectParams admin = session.connectParams();
    if (!isServerDatabase(admin.database))
        throw UsageError(QStringLiteral("Пользователи заводятся на сервере Firebird: укажите --database сервер:путь "
                                        "(сейчас %1)").arg(admin.database));
    ServerUsers users(admin);
    const QString action = arguments.value(0);
    // With no action the users are listed. Each action checks the exact argument count including
    // the action word, so "add NAME ROLE" needs three.
    if (action.isEmpty()) return listUsers(users);
    QTextStream out(stdout);
    if (action == QLatin1String("add")) {
        expectArguments(arguments, 3, QStringLiteral("add ИМЯ РОЛЬ"));
        const CooperativeRole role = cooperativeRole(arguments[2]);
        // The role and the login are worked out before newPassword prompts, so the password is
        // asked for only once both are known.
        const QString login = loginName(arguments[1]);
        users.add(login, newPassword(login), role);
        out << QStringLiteral("Пользователь %1 заведен с ролью %2 (%3); при входе укажите роль %3\n")
                   .arg(login, role.russian, role.name);
    } else if (action == QLatin1String("password")) {
        expectArguments(arguments, 2, QStringLiteral("password ИМЯ"));
        const QString login = loginName(arguments[1]);
        users.setPassword(login, newPassword(login));
        out << QStringLiteral("Пароль пользователя %1 изменен\n").arg(login);
    } else if (action == QLatin1String("remove")) {
        expectArguments(arguments, 2, QStringLiteral("remove ИМЯ"));
        const QString login = loginName(arguments[1]);
        users.remove(login);
        out << QStringLiteral("Пользователь %1 удален\n").arg(login);
    } else {
        throw UsageError(QStringLiteral("Неизвестное действие «%1»: tav-cli users %2").arg(action, synopsis));
    }
    return 0;
}

} // namespace

Command usersCommand() {
    return {.name = QStringLiteral("users"),
            .synopsis = synopsis,
            .description = QStringLiteral("пользователи сервера и их роли: кассир (TAV_KASSIR) или правление "
                                          "(TAV_PRAVLENIE); без действия — список; пароль читается со стандартного "
                                          "ввода; нужны --database сервер:путь и --user SYSDBA"),
            .run = manageUsers};
}

} // namespace tav::cli
