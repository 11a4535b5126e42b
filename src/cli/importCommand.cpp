// tav-cli import KIND FILE: persons, boxes, cars or payments from an XLSX, ODS
// or CSV file, as the window "Импорт из таблицы…" imports them: the header row
// found by its titles, every row's fate printed, then everything written in
// one transaction (nothing with --dry-run); --refused saves the refused rows;
// --column matches a column to a field by hand (an empty field leaves it out).
#include "cliCommands.h"
#include "cliSession.h"
#include "importPreview.h"
#include "importWrite.h"
#include "refusedRows.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tav::cli {

namespace {

using namespace import;

// The parsed import command line; kind is never null once parse returns, since parse throws
// instead.
struct Arguments {
    const ImportKind* kind = nullptr;
    QString file;
    QString key;
    QString sheet;
    int headerRow = 0;   // 1-based as the spreadsheet numbers rows; 0: found by the titles
    bool dryRun = false;
    QString refused;
    QList<std::pair<QString, QString>> byHand;   // column title -> field, as --column gives them
};

Arguments parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption key(QStringLiteral("key"), {}, QStringLiteral("field"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"));
    const QCommandLineOption refused(QStringLiteral("refused"), {}, QStringLiteral("file"));
    const QCommandLineOption sheet(QStringLiteral("sheet"), {}, QStringLiteral("name"));
    const QCommandLineOption headerRow(QStringLiteral("header-row"), {}, QStringLiteral("n"));
    const QCommandLineOption column(QStringLiteral("column"), {}, QStringLiteral("title=field"));
    parser.addOptions({key, dryRun, refused, sheet, headerRow, column});
    // "import" is put first because QCommandLineParser takes the first item as the program name;
    // without it the record kind would be lost.
    if (!parser.parse(QStringList{QStringLiteral("import")} + arguments)) throw UsageError(parser.errorText());
    const QStringList rest = parser.positionalArguments();
    if (rest.size() != 2)
        throw UsageError(QStringLiteral("Укажите, что импортировать, и файл: tav-cli import persons|boxes|cars|payments ФАЙЛ"));
    Arguments a;
    a.kind = kindNamed(rest[0]);
    if (!a.kind) throw UsageError(QStringLiteral("Неизвестный вид записей «%1»: persons, boxes, cars или payments").arg(rest[0]));
    a.file = rest[1];
    // Field names are upper-cased here and in --column, so "--key name" and "--key NAME" ask for
    // the same field; without --key the key is empty.
    a.key = parser.value(key).toUpper();
    a.sheet = parser.value(sheet);
    a.dryRun = parser.isSet(dryRun);
    a.refused = parser.value(refused);
    for (const QString& pair : parser.values(column)) {
        // The split is at the last "=", so a title may itself hold "=": "a=b=AMOUNT" gives title
        // "a=b" and field "AMOUNT". A leading "=" (equals 0, an empty title) is refused, and a
        // trailing one passes an empty field on.
        const qsizetype equals = pair.lastIndexOf(u'=');
        if (equals <= 0) throw UsageError(QStringLiteral("--column: ЗАГОЛОВОК=ПОЛЕ, например --column \"Итого=AMOUNT\""));
        a.byHand.append({pair.left(equals), pair.mid(equals + 1).toUpper()});
    }
    if (parser.isSet(headerRow)) {
        bool ok = false;
        // Anything that is not a whole number of at least 1, such as "0" or "x", is a usage error.
        a.headerRow = parser.value(headerRow).toInt(&ok);
        if (!ok || a.headerRow < 1) throw UsageError(QStringLiteral("--header-row: номер строки, начиная с 1"));
    }
    return a;
}

// Without --sheet this is the first sheet; a given name must equal a sheet's name exactly, letter
// case included.
const Sheet& chosenSheet(const Workbook& book, const QString& name) {
    if (name.isEmpty()) return book.sheets.first();
    for (const Sheet& sheet : book.sheets)
        if (sheet.name == name) return sheet;
    throw ImportError(QStringLiteral("В файле нет листа «%1».").arg(name));
}

int importRows(Session& session, const QStringList& arguments) {
    const Arguments a = parse(arguments);
    const Workbook book = readWorkbook(a.file);
    const Sheet& sheet = chosenSheet(book, a.sheet);
    // Turns the 1-based option into a 0-based index: --header-row 3 gives row index 2. Without the
    // option, findHeaderRow searches the sheet by its titles.
    const qsizetype headerRow = a.headerRow > 0 ? a.headerRow - 1 : findHeaderRow(*a.kind, sheet);
    ColumnMatch match = matchColumns(*a.kind, sheet, headerRow);
    // The hand matches go into the automatic match one by one, in the order the --column options
    // were given.
    for (const auto& [title, field] : a.byHand) matchByHand(*a.kind, sheet, match, title, field);
    // Every row's fate is decided here, before anything is written or printed.
    const Preview preview = buildPreview(session.database(), *a.kind, sheet, match, a.key);

    QTextStream out(stdout);
    for (const RowPlan& row : preview.rows)
        if (row.fate == Fate::Refused) out << QStringLiteral("Строка %1: %2\n").arg(row.sourceRow + 1).arg(row.reason);
    // A dry run only tallies the fates the preview planned; otherwise writeImport writes the rows
    // and returns its totals.
    const ImportTotals totals = a.dryRun ? totalsOf(preview) : writeImport(session.database(), preview);
    // The refused-rows file is written in both modes, but only after the import step, so if
    // writeImport throws, no file appears.
    if (!a.refused.isEmpty()) writeWholeFile(a.refused, refusedRowsCsv(sheet, preview));
    out << QStringLiteral("%1: добавлено %2, обновлено %3, без изменений %4, отказано %5\n")
               .arg(a.dryRun ? QStringLiteral("Пробный прогон, ничего не записано") : QStringLiteral("Импорт завершён"))
               .arg(totals.added)
               .arg(totals.updated)
               .arg(totals.unchanged)
               .arg(totals.refused);
    return 0;
}

} // namespace

// Registers import with its synopsis and description for the help text.
Command importCommand() {
    return {.name = QStringLiteral("import"),
            .synopsis = QStringLiteral("persons|boxes|cars|payments ФАЙЛ [--key ПОЛЕ] [--dry-run] [--refused ФАЙЛ] "
                                       "[--sheet ЛИСТ] [--header-row N] [--column ЗАГОЛОВОК=ПОЛЕ]..."),
            .description = QStringLiteral("записи из таблицы XLSX, ODS или CSV, с отчётом о каждой отказанной строке"),
            .run = importRows};
}

} // namespace tav::cli
