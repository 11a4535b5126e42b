// tav-mkdb: creates a TAV database from schema.sql (found beside this
// program or in <prefix>/share/tav), empty or filled with a demo cooperative,
// with the persons' payment totals and the change journal; --upgrade adds to
// an existing database what a newer program needs of it.
#include "database.h"
#include "isql.h"
#include "journalSchema.h"
#include "memberTotals.h"
#include "programFiles.h"
#include "script.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

using namespace tav::demo;

namespace {

// The same demo cooperative on every run.
const quint64 seed = 20261130;

// 64 MB of 8 KB pages: a cooperative's whole database stays in memory, which
// the reports and the debtors' list with their per-person sums over all
// payments need.
const int pageBuffers = 8192;

// "host:path", "host/port:path" and "inet://..." name a database on a server.
bool onServer(const QString& database)
{
    static const QRegularExpression server(QStringLiteral("^([a-z]+://|[^/:]{2,}(/[0-9]+)?:)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return server.match(database).hasMatch();
}

const QString helpText = QStringLiteral(
    "Использование: tav-mkdb [--demo | --scale | --upgrade] [--user ИМЯ] БАЗА\n"
    "Создает базу данных ТАВ (кодировка WIN1251) по schema.sql, пустую или с данными.\n"
    "БАЗА — файл для встроенного сервера или сервер[/порт]:путь; пароль сервера берется\n"
    "из переменной окружения ISC_PASSWORD.\n\n"
    "  --demo       заполнить демонстрационным кооперативом (300 персон)\n"
    "  --scale      заполнить кооперативом для замеров: 10 000 персон, около 200 000 платежей\n"
    "  --upgrade    довести существующую базу до этой версии программы: добавить итоги\n"
    "               платежей персон и журнал изменений или обновить их триггеры и пересчитать итоги\n"
    "  --user ИМЯ   владелец базы (по умолчанию SYSDBA)\n");

int fail(const QString& message)
{
    std::fprintf(stderr, "tav-mkdb: %s\n", message.toUtf8().constData());
    return 1;
}

int usage(const QString& message)
{
    std::fprintf(stderr, "tav-mkdb: %s Справка: tav-mkdb --help\n", message.toUtf8().constData());
    return 2;
}

tav::ConnectParams connectParams(const QString& database, const QString& user)
{
    tav::ConnectParams params;
    params.database = database;
    params.user = user;
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    return params;
}

// The totals and the journal go in after the demo data: the totals are
// summed once from the loaded payments, and loading them is not journaled
// (the journal starts with the database's first change by a user).
void addTotalsAndJournal(const QString& database, const QString& user)
{
    tav::Database db;
    db.open(connectParams(database, user));
    tav::installMemberTotals(db);
    tav::installJournal(db);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption demo(QStringLiteral("demo"));
    const QCommandLineOption scale(QStringLiteral("scale"));
    const QCommandLineOption user(QStringLiteral("user"), {}, QStringLiteral("name"), QStringLiteral("SYSDBA"));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"));
    parser.addOptions({help, demo, scale, user, upgrade});
    if (!parser.parse(app.arguments())) return usage(parser.errorText());
    if (parser.isSet(help)) {
        std::printf("%s", helpText.toUtf8().constData());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1 || (parser.isSet(demo) && parser.isSet(scale)) ||
        (parser.isSet(upgrade) && (parser.isSet(demo) || parser.isSet(scale))))
        return usage(QStringLiteral("Нужна одна база данных и не больше одного из --demo, --scale, --upgrade."));

    if (parser.isSet(upgrade)) {
        const QString database = onServer(args[0]) ? args[0] : QFileInfo(args[0]).absoluteFilePath();
        try {
            addTotalsAndJournal(database, parser.value(user));
        } catch (const tav::Error& e) {
            return fail(e.text);
        }
        std::printf("База данных %s обновлена\n", database.toUtf8().constData());
        return 0;
    }

    const QStringList dataFolders = tav::programDataFolders(tav::executableFolder());
    const QString schema = tav::findProgramFile(dataFolders, QStringLiteral("schema.sql"));
    if (schema.isEmpty())
        return fail(QStringLiteral("Не найден schema.sql (искали в %1)").arg(dataFolders.join(QStringLiteral(", "))));

    const bool local = !onServer(args[0]);
    const QString database = local ? QFileInfo(args[0]).absoluteFilePath() : args[0];
    if (local && QFileInfo::exists(database))
        return fail(QStringLiteral("Файл %1 уже есть; он оставлен как был").arg(database));

    QElapsedTimer timer;
    timer.start();
    QString script = creationScript(database, parser.value(user), schema);
    if (parser.isSet(demo) || parser.isSet(scale))
        script += dataScript(generate(parser.isSet(demo) ? Scale::demo() : Scale::bench(), seed));
    try {
        runIsql(script);
        setPageBuffers(database, parser.value(user), pageBuffers);
        addTotalsAndJournal(database, parser.value(user));
    } catch (const std::exception& e) {
        if (local)
            QFile::remove(database); // a half-made database of our own
        const auto* error = dynamic_cast<const tav::Error*>(&e);
        return fail(error ? error->text : QString::fromStdString(e.what()));
    }
    std::printf("База данных %s создана за %.1f с\n", database.toUtf8().constData(), timer.elapsed() / 1000.0);
    return 0;
}
