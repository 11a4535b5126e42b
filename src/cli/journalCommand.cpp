// tav-cli journal: the change journal's changes picked by period, table and
// record, written as the journal window's export writes them (one line per
// changed field, old and new value side by side), for the board's scripts.
#include "cliCommands.h"
#include "cliSession.h"
#include "journalEntries.h"
#include "journalExport.h"
#include "journalSchema.h"
#include "journalTexts.h"
#include "tableExport.h"

#include <QCommandLineParser>

namespace tav::cli {

namespace {

// The two formats are tried in order and the first valid parse wins, so both the ISO order and the
// Russian day-first order are accepted. Any other text, including an empty value, is a usage error
// that names the option.
QDate dateOf(const QString& option, const QString& text) {
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid()) return date;
    }
    throw UsageError(QStringLiteral("Неверная дата «%1» в --%2: нужна ГГГГ-ММ-ДД или ДД.ММ.ГГГГ").arg(text, option));
}

// The typed name is trimmed and looked up with journalTableNamed. An empty result means the table
// is not journaled, and the error then lists the name of every journaled table.
QString tableOf(const QString& text) {
    const QString table = journalTableNamed(text.trimmed());
    if (table.isEmpty()) {
        QStringList names;
        for (const JournaledTable& t : journaledTables()) names.append(t.name);
        throw UsageError(QStringLiteral("Журнал не ведется для таблицы «%1»: нужна одна из %2")
                             .arg(text, names.join(QStringLiteral(", "))));
    }
    return table;
}

// The filter goes to readJournal, and out is both the destination and what decides the file's
// format.
struct Arguments {
    JournalFilter filter;
    QString out;
};

Arguments parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption from(QStringLiteral("from"), {}, QStringLiteral("date"));
    const QCommandLineOption to(QStringLiteral("to"), {}, QStringLiteral("date"));
    const QCommandLineOption table(QStringLiteral("table"), {}, QStringLiteral("name"));
    const QCommandLineOption key(QStringLiteral("key"), {}, QStringLiteral("value"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("file"));
    parser.addOptions({from, to, table, key, out});
    // "journal" is put first because the parser takes the first item as the program name.
    if (!parser.parse(QStringList{QStringLiteral("journal")} + arguments)) throw UsageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Лишние параметры: %1").arg(parser.positionalArguments().join(u' ')));
    // The output file is the one required option; the period, table and key are all optional.
    if (parser.value(out).isEmpty())
        throw UsageError(QStringLiteral("Укажите файл: tav-cli journal --out ФАЙЛ (.xlsx, .ods или .csv)"));
    Arguments a;
    a.out = parser.value(out);
    if (parser.isSet(from)) a.filter.from = dateOf(QStringLiteral("from"), parser.value(from));
    if (parser.isSet(to)) a.filter.to = dateOf(QStringLiteral("to"), parser.value(to));
    // The order is checked only when both ends are given; equal dates pass, and either end alone
    // is taken as given.
    if (a.filter.from.isValid() && a.filter.to.isValid() && a.filter.from > a.filter.to)
        throw UsageError(QStringLiteral("Начало периода (--from) позже его конца (--to)."));
    // --table is resolved only when given; --key is trimmed and stays empty when absent.
    if (parser.isSet(table)) a.filter.table = tableOf(parser.value(table));
    a.filter.key = parser.value(key).trimmed();
    return a;
}

int writeJournal(Session& session, const QStringList& arguments) {
    const Arguments a = parse(arguments);
    analytics::exportFormatOf(a.out);   // a wrong name fails before the database is opened
    Database& db = session.database();
    // All matching entries are read and the whole file is built in memory first, so writeWholeFile
    // either replaces the target or leaves it untouched.
    const QList<JournalEntry> entries = readJournal(db, a.filter);
    // Values are written the way the program shows them, in Russian.
    JournalTexts texts(db, QLocale(QLocale::Russian, QLocale::Russia));
    // journalFile gets the output path as well as the entries and the texts.
    writeWholeFile(a.out, journalFile(entries, texts, a.out));
    return 0;
}

} // namespace

// Registers journal; its description names the file types that --out accepts.
Command journalCommand() {
    return {.name = QStringLiteral("journal"),
            .synopsis = QStringLiteral("[--from ДАТА] [--to ДАТА] [--table ТАБЛИЦА] [--key КЛЮЧ] --out ФАЙЛ"),
            .description = QStringLiteral("журнал изменений (кто, когда, что было и что стало) в файл .xlsx, .ods "
                                          "или .csv"),
            .run = writeJournal};
}

} // namespace tav::cli
