// tav-cli olap: a stored query as a cross-table in a file, arranged by one of
// its layouts or by the fields named on the command line, written as the
// analytics window shows it.
#include "analysis.h"
#include "cliCommands.h"
#include "cliSession.h"
#include "dataQuery.h"
#include "sliceLayout.h"
#include "storedQueries.h"
#include "tableExport.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tav::cli {

namespace {

using namespace analytics;

// The parsed olap command line; parse lets either layout or the field lists be set, never both.
struct Arguments {
    int queryId = 0;
    QString layout;
    QStringList rows;
    QStringList columns;
    QStringList measures;
    QString out;
    // True when any of --rows, --columns or --measure was given, even if only one of them was.
    bool fieldsGiven() const { return !rows.isEmpty() || !columns.isEmpty() || !measures.isEmpty(); }
};

// Items are split at commas and trimmed: " a , b" gives "a" and "b", and "a,,b" also gives "a" and
// "b".
QStringList fieldList(const QString& value) {
    QStringList fields;
    for (const QString& f : value.split(u',', Qt::SkipEmptyParts)) fields.append(f.trimmed());
    return fields;
}

Arguments parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption layout(QStringLiteral("layout"), {}, QStringLiteral("name"));
    const QCommandLineOption rows(QStringLiteral("rows"), {}, QStringLiteral("fields"));
    const QCommandLineOption columns(QStringLiteral("columns"), {}, QStringLiteral("fields"));
    const QCommandLineOption measure(QStringLiteral("measure"), {}, QStringLiteral("function:field"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("file"));
    parser.addOptions({layout, rows, columns, measure, out});
    // "olap" is put first because the parser takes the first item as the program name.
    if (!parser.parse(QStringList{QStringLiteral("olap")} + arguments)) throw UsageError(parser.errorText());
    Arguments a;
    const QStringList rest = parser.positionalArguments();
    bool ok = false;
    // With no positional item, value(0) is empty and toInt fails, so the single check below covers
    // a missing, non-numeric or extra query number.
    a.queryId = rest.value(0).toInt(&ok);
    if (rest.size() != 1 || !ok) throw UsageError(QStringLiteral("Укажите номер запроса: tav-cli olap НОМЕР --out ФАЙЛ"));
    if (!parser.isSet(out)) throw UsageError(QStringLiteral("Укажите файл: --out ФАЙЛ (.xlsx, .ods или .csv)"));
    a.out = parser.value(out);
    a.layout = parser.value(layout);
    // Repeated --rows options add up: "--rows a --rows b,c" gives a, b, c, in that order;
    // --columns works the same way.
    for (const QString& v : parser.values(rows)) a.rows += fieldList(v);
    for (const QString& v : parser.values(columns)) a.columns += fieldList(v);
    // Measures are kept as typed and parsed only in sliceOfFields, where the cube's fields are
    // known.
    a.measures = parser.values(measure);
    if (!a.layout.isEmpty() && a.fieldsGiven())
        throw UsageError(QStringLiteral("Укажите либо схему (--layout), либо поля (--rows, --columns, --measure)."));
    return a;
}

// The match is exact; the caller trims and lower-cases the text first, so "SUM" works.
std::optional<Aggregate> functionNamed(const QString& name) {
    static const std::pair<const char*, Aggregate> names[] = {{"sum", Aggregate::Sum},   {"count", Aggregate::Count},
                                                              {"avg", Aggregate::Average}, {"min", Aggregate::Min},
                                                              {"max", Aggregate::Max},   {"distinct", Aggregate::Distinct}};
    for (const auto& [text, fn] : names)
        if (name == QLatin1StringView(text)) return fn;
    return std::nullopt;
}

// An unknown field is an Error (exit 1), not a usage error, because it depends on the query and
// not on the command line's form.
int fieldOf(const Cube& cube, const QString& name) {
    const int at = cube.fieldIndex(name);
    if (at < 0) throw Error(QStringLiteral("В запросе нет поля «%1».").arg(name));
    return at;
}

Slice sliceOfFields(const Cube& cube, const Arguments& a) {
    Slice slice;
    // Each field is placed under the name the cube stores for the index found, in the order given.
    for (const QString& f : a.rows) slice.place(cube, cube.field(fieldOf(cube, f)).name(), Zone::Rows);
    for (const QString& f : a.columns) slice.place(cube, cube.field(fieldOf(cube, f)).name(), Zone::Columns);
    for (const QString& m : a.measures) {
        const qsizetype colon = m.indexOf(u':');
        // When there is no colon, left(-1) returns the whole text; that case is still refused
        // below by colon < 0. For "Sum : AMOUNT", the function is "sum" and the field is "AMOUNT".
        const auto fn = functionNamed(m.left(colon).trimmed().toLower());
        if (colon < 0 || !fn)
            throw UsageError(QStringLiteral("Показатель «%1»: нужно ФУНКЦИЯ:ПОЛЕ, функция — sum, count, avg, min, max "
                                            "или distinct.").arg(m));
        const QString field = m.mid(colon + 1).trimmed();
        // Only the functions that aggregatesFor allows for the field's kind are accepted.
        if (!aggregatesFor(cube.field(fieldOf(cube, field)).kind()).contains(*fn))
            throw Error(QStringLiteral("Функцию «%1» нельзя применить к полю «%2».").arg(m.left(colon), field));
        // The measure keeps the field text as typed, trimmed, rather than the cube's stored name.
        slice.measures.append({field, *fn});
    }
    return slice;
}

int runOlap(Session& session, const QStringList& arguments) {
    const Arguments a = parse(arguments);
    // The format is checked from the file name before the database is opened, so a wrong extension
    // fails without connecting.
    const ExportFormat format = exportFormatOf(a.out);
    Database& db = session.database();
    const std::optional<StoredQuery> query = findVisibleQuery(db, a.queryId);
    // A query that is missing and one the user cannot see give the same error.
    if (!query) throw Error(QStringLiteral("Запрос %1 не найден или недоступен пользователю %2.").arg(a.queryId).arg(db.userName()));

    DataQuery data(db);
    data.setStatement(query->sql);
    Analysis analysis;
    analysis.open(data);
    QString title = query->name;
    if (a.fieldsGiven()) {
        analysis.setSlice(sliceOfFields(analysis.cube(), a));
    } else {
        const QList<StoredLayout> layouts = layoutsOf(db, a.queryId);
        // Without --layout, the first stored layout is used; with no layouts at all, nothing is
        // applied.
        const StoredLayout* chosen = layouts.isEmpty() ? nullptr : &layouts.first();
        if (!a.layout.isEmpty()) {
            chosen = nullptr;
            // The loop does not stop at the first match, so if two layouts share a name, the later
            // one in the list is used.
            for (const StoredLayout& l : layouts)
                if (l.name == a.layout) chosen = &l;
            if (!chosen) throw Error(QStringLiteral("У запроса %1 нет схемы «%2».").arg(a.queryId).arg(a.layout));
        }
        // A layout with blank XML applies nothing and leaves the title as the query's name alone.
        if (chosen && !chosen->xml.trimmed().isEmpty()) {
            const QStringList dropped = analysis.applyLayout(chosen->xml);
            // Fields the layout names that the query no longer has are reported on stderr, but the
            // export still goes on.
            if (!dropped.isEmpty()) QTextStream(stderr) << droppedFieldsMessage(dropped) << '\n';
            title += QStringLiteral(" - ") + chosen->name;
        }
    }
    // The title is the query name, plus " - " and the layout name when a layout was applied.
    writeWholeFile(a.out, exportBytes(*analysis.table(), format, title));
    return 0;
}

} // namespace

Command olapCommand() {
    // The four values fill Command in declaration order: name, synopsis, description, then run.
    return {QStringLiteral("olap"),
            QStringLiteral("НОМЕР [--layout СХЕМА] [--rows ПОЛЕ,...] [--columns ПОЛЕ,...] [--measure ФУНКЦИЯ:ПОЛЕ]... "
                           "--out ФАЙЛ"),
            QStringLiteral("кросс-таблица сохраненного запроса в файл .xlsx, .ods или .csv"), runOlap};
}

} // namespace tav::cli
