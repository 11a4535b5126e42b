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

int fail(const QString& message)
{
    std::fprintf(stderr, "tav-mkdb: %s\n", qPrintable(message));
    return 1;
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
    parser.setApplicationDescription(QStringLiteral(
        "Creates a TAV database (character set WIN1251) from schema.sql, empty or with demo data.\n"
        "A server's password is taken from the environment variable ISC_PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill in a demo cooperative of 300 persons."));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Fill in a cooperative for benchmarks: 10,000 persons, "
                                                  "some 200,000 payments."));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The database's owner (default SYSDBA)."),
                                  QStringLiteral("name"), QStringLiteral("SYSDBA"));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("Bring an existing database up to this program: add the persons' "
                                                    "payment totals and the change journal, or renew their "
                                                    "triggers and sum the totals anew."));
    parser.addOptions({demo, scale, user, upgrade});
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("A local file for the embedded engine, or host[/port]:path."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1 || (parser.isSet(demo) && parser.isSet(scale)) ||
        (parser.isSet(upgrade) && (parser.isSet(demo) || parser.isSet(scale)))) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    if (parser.isSet(upgrade)) {
        const QString database = onServer(args[0]) ? args[0] : QFileInfo(args[0]).absoluteFilePath();
        try {
            addTotalsAndJournal(database, parser.value(user));
        } catch (const tav::Error& e) {
            return fail(e.text);
        }
        std::printf("%s is up to date\n", qPrintable(database));
        return 0;
    }

    const QStringList dataFolders = tav::programDataFolders(tav::executableFolder());
    const QString schema = tav::findProgramFile(dataFolders, QStringLiteral("schema.sql"));
    if (schema.isEmpty())
        return fail(QStringLiteral("schema.sql not found in %1").arg(dataFolders.join(QStringLiteral(", "))));

    const bool local = !onServer(args[0]);
    const QString database = local ? QFileInfo(args[0]).absoluteFilePath() : args[0];
    if (local && QFileInfo::exists(database))
        return fail(QStringLiteral("%1 already exists; it is left as it is").arg(database));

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
    std::printf("%s created in %.1f s\n", qPrintable(database), timer.elapsed() / 1000.0);
    return 0;
}
