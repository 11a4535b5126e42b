// tav-cli [--database PATH] [--user NAME] [--role ROLE] COMMAND [ARGUMENTS]: runs one command
// and ends. Every failure is one Russian line on stderr and a non-zero exit.
#include "cliCommands.h"
#include "cliSession.h"
#include "programLocale.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// The command list comes from commands(), so a command added there shows up in the help without
// any change here.
QString helpText() {
    QString text = QStringLiteral(
        "Использование: tav-cli [--database ПУТЬ] [--user ИМЯ] [--role РОЛЬ] КОМАНДА [ПАРАМЕТРЫ]\n\n"
        "  --database ПУТЬ  база данных: файл или сервер:путь (иначе та, что открывает программа)\n"
        "  --user ИМЯ       пользователь сервера; пароль берется из переменной ISC_PASSWORD\n"
        "  --role РОЛЬ      роль, с которой пользователь входит (права отчетов зависят от нее)\n\n"
        "Команды:\n");
    for (const tav::cli::Command& c : tav::cli::commands())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.synopsis, c.description);
    return text;
}

int run(const QStringList& arguments) {
    QCommandLineParser parser;
    // Everything after the command name stays positional, so a command's own options, including
    // its --help, reach the command instead of being taken as global ones.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption database(QStringLiteral("database"), {}, QStringLiteral("path"));
    const QCommandLineOption user(QStringLiteral("user"), {}, QStringLiteral("name"));
    const QCommandLineOption role(QStringLiteral("role"), {}, QStringLiteral("role"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({database, user, role, help});
    if (!parser.parse(arguments)) throw tav::cli::UsageError(parser.errorText());
    const QStringList rest = parser.positionalArguments();
    if (parser.isSet(help) || rest.isEmpty()) {
        QTextStream(stdout) << helpText();
        // No command and no --help is a usage fault: the help is printed and the exit code is 2.
        // An explicit --help exits 0, even with a command after it.
        return rest.isEmpty() && !parser.isSet(help) ? 2 : 0;
    }
    for (const tav::cli::Command& c : tav::cli::commands()) {
        if (c.name != rest.first()) continue;
        // An -h or --help anywhere after the command name prints only that command's usage, and no
        // session is made, so the database is never opened.
        if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
            QTextStream(stdout) << QStringLiteral("Использование: tav-cli [--database ПУТЬ] [--user ИМЯ] [--role РОЛЬ] %1 %2\n  %3\n")
                                       .arg(c.name, c.synopsis, c.description);
            return 0;
        }
        // The session is made only once the command is known; the database itself opens later, on
        // the command's first database() call.
        tav::cli::Session session(QCoreApplication::applicationDirPath(), parser.value(database), parser.value(user),
                                  parser.value(role));
        // The command gets only the arguments after its own name; its return value becomes the
        // exit code.
        return c.run(session, rest.mid(1));
    }
    throw tav::cli::UsageError(QStringLiteral("Неизвестная команда «%1». Список команд: tav-cli --help").arg(rest.first()));
}

} // namespace

int main(int argc, char** argv) {
    // Qt's own remarks (a missing runtime folder and the like) would break the one-line rule.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
        if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << message << '\n';
    });
    // Pages and pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // This comes after the environment is set, so the application picks up the offscreen platform
    // when none was chosen.
    QGuiApplication app(argc, argv);
    // Numbers, dates and month names as the program writes them, also under LANG=C.
    QLocale::setDefault(tav::programLocale(QLocale::system()));
    try {
        return run(app.arguments());
    } catch (const tav::cli::UsageError& e) {
        // UsageError is caught before Error because it derives from Error; in the other order
        // every usage fault would exit 1.
        QTextStream(stderr) << e.text << '\n';
        return 2;
    } catch (const tav::Error& e) {
        // Newlines are turned into spaces so that a multi-line error still prints as one line.
        QTextStream(stderr) << QString(e.text).replace(u'\n', u' ') << '\n';
        return 1;
    }
}
