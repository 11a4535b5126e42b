/*
 * Lays a CrossTable out as an ExportGrid and turns grids into CSV bytes. exportGrid fills the
 * corner with cornerText, then the column and row headings, then merges shared headings with
 * spanHeadings when asked, then the value cells, and last the filterNotes lines. checkSheetFits
 * counts those notes and their blank line as the sheet writers place them. exportBytes picks
 * repeated headings for CSV and spans for the spreadsheets.
 */
#include "tableExport.h"

#include "error.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tav::analytics {

namespace {

// Marks the neighbours that share a heading as covered by the first of them.
void spanHeadings(ExportGrid& g, const CrossTable& t, Axis axis) {
    // Each level is scanned for runs of entries under the same node, with e going one past the
    // last entry so the final run is closed too. Example: nodes 5, 5, 7 give a run of 2 at start
    // 0, whose first cell gets span 2 and whose second is emptied with span 0, then a run of 1 at
    // 2 that is left alone.
    const int depth = t.headingDepth(axis);
    const int count = t.entryCount(axis);
    for (int level = 0; level < depth; ++level) {
        int start = 0;
        for (int e = 1; e <= count; ++e) {
            const int node = t.heading(axis, start, level).node;
            if (e < count && node >= 0 && t.heading(axis, e, level).node == node) continue;
            const int length = e - start;
            if (length > 1) {
                ExportCell& first = axis == Axis::Columns ? g.at(level, g.headingColumns + start)
                                                          : g.at(g.headingRows + start, level);
                (axis == Axis::Columns ? first.columnSpan : first.rowSpan) = length;
                for (int k = start + 1; k < e; ++k) {
                    ExportCell& covered = axis == Axis::Columns ? g.at(level, g.headingColumns + k)
                                                                : g.at(g.headingRows + k, level);
                    // A covered cell loses its text and gets span 0, which the writers take as a
                    // cell to skip.
                    covered.text.clear();
                    (axis == Axis::Columns ? covered.columnSpan : covered.rowSpan) = 0;
                }
            }
            start = e;
        }
    }
}

} // namespace

// headingRows is the depth of the column headings and headingColumns that of the row headings.
// Example with two row levels, one column level and a two-by-two corner: row 1 shows the row
// captions, cell (0, 1) the column caption, and (0, 0), left empty, takes the measure caption when
// there is exactly one measure.
QString cornerText(const CrossTable& t, int row, int column) {
    const int headingRows = t.headingDepth(Axis::Columns);
    const int headingColumns = t.headingDepth(Axis::Rows);
    auto byRule = [&](int r, int c) {
        if (r == headingRows - 1 && c < t.levelCount(Axis::Rows)) return t.levelCaption(Axis::Rows, c);
        if (r < headingRows - 1 && c == headingColumns - 1 && r < t.levelCount(Axis::Columns))
            return t.levelCaption(Axis::Columns, r);
        return QString();
    };
    const QString text = byRule(row, column);
    if (row == 0 && column == 0 && text.isEmpty() && t.measureCount() == 1) return t.measureCaption(0);
    return text;
}

QString sheetName(const QString& title) {
    QString name = title;
    // Every listed character is dropped, then the rest is trimmed and cut to 31; when nothing is
    // left the fixed default name is used.
    for (const QChar bad : QStringLiteral("[]:*?/\\'")) name.remove(bad);
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Кросс-таблица") : name;
}

ExportGrid exportGrid(const CrossTable& t, bool repeatHeadings, const QString& title) {
    ExportGrid g;
    g.title = title;
    g.headingRows = t.headingDepth(Axis::Columns);
    g.headingColumns = t.headingDepth(Axis::Rows);
    const int rowEntries = t.entryCount(Axis::Rows), columnEntries = t.entryCount(Axis::Columns);
    g.rows = g.headingRows + rowEntries;
    g.columns = g.headingColumns + columnEntries;
    // The product is taken in size_t so a large grid does not overflow int.
    g.cells.resize(size_t(g.rows) * size_t(g.columns));

    for (int h = 0; h < g.headingRows; ++h)
        for (int c = 0; c < g.headingColumns; ++c) g.at(h, c).text = cornerText(t, h, c);

    auto heading = [&](ExportCell& cell, ExportCell::Role role, const CrossTable::Heading& h) {
        cell.role = role;
        cell.text = h.text;
        cell.total = h.total;
        cell.measure = h.measure;
    };
    for (int h = 0; h < g.headingRows; ++h)
        for (int e = 0; e < columnEntries; ++e)
            heading(g.at(h, g.headingColumns + e), ExportCell::Role::ColumnHeading, t.heading(Axis::Columns, e, h));
    for (int r = 0; r < rowEntries; ++r)
        for (int h = 0; h < g.headingColumns; ++h)
            heading(g.at(g.headingRows + r, h), ExportCell::Role::RowHeading, t.heading(Axis::Rows, r, h));
    // Spans must come after the headings are filled, since spanHeadings clears the covered cells'
    // text.
    if (!repeatHeadings) {
        spanHeadings(g, t, Axis::Columns);
        spanHeadings(g, t, Axis::Rows);
    }

    for (int r = 0; r < rowEntries; ++r)
        for (int c = 0; c < columnEntries; ++c) {
            ExportCell& cell = g.at(g.headingRows + r, g.headingColumns + c);
            cell.role = ExportCell::Role::Value;
            cell.total = t.isTotal(r, c);
            const int measure = t.measureOf(r, c);
            if (measure < 0) continue;
            cell.kind = t.resultKind(measure);
            cell.text = t.text(r, c);
            if (!isNumeric(cell.kind)) continue;
            // An exact value gives both the nearest double and its exact text; otherwise
            // cell.number takes value(r, c) and, when that leaves it set, its text comes from
            // plainNumber.
            if (const std::optional<ExactNumber> exact = t.exactValue(r, c)) {
                cell.number = exact->toDouble();
                cell.numberText = exact->plain();
            } else if ((cell.number = t.value(r, c))) {
                cell.numberText = plainNumber(*cell.number);
            }
        }
    g.notes = filterNotes(t);
    return g;
}

QStringList filterNotes(const CrossTable& t) {
    const Slice& s = t.slice();
    const Cube& cube = t.cube();
    QStringList notes;
    // Page fields come first, then rows, then columns; a field with nothing excluded or absent
    // from the cube gives no line.
    for (Zone zone : {Zone::Pages, Zone::Rows, Zone::Columns})
        for (const Dimension& d : s.dimensions(zone)) {
            const QSet<QString> out = s.excluded.value(d.field);
            const int at = cube.fieldIndex(d.field);
            if (out.isEmpty() || at < 0) continue;
            const CubeField& field = cube.field(at);
            std::vector<uint32_t> codes;
            // Code 0 joins only when the field has nulls; rank order makes the values read as the
            // grid sorts them.
            for (uint32_t code = field.hasNulls() ? 0 : 1; code < field.distinctCount(); ++code) codes.push_back(code);
            std::sort(codes.begin(), codes.end(),
                      [&](uint32_t a, uint32_t b) { return field.ranks()[a] < field.ranks()[b]; });
            QStringList kept, left;
            for (uint32_t code : codes)
                (out.contains(field.key(code)) ? left : kept).append(t.format().value(field.kind(), field.value(code)));
            // The shorter list wins, ties going to the kept values. Example: ten values with two
            // excluded give eight kept against two left, so the note names only those two.
            const QString values = kept.isEmpty()               ? QStringLiteral("ничего")
                                   : kept.size() <= left.size() ? kept.join(QStringLiteral(", "))
                                                                : QStringLiteral("все, кроме ") + left.join(QStringLiteral(", "));
            notes.append(QStringLiteral("%1: %2").arg(d.field, values));
        }
    return notes;
}

namespace {

// "16384" as "16 384".
QString grouped(qint64 n) {
    // Spaces go in every three digits counted from the right: 1048576 becomes 1 048 576.
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u' ');
    return digits;
}

} // namespace

void checkSheetFits(const ExportGrid& g, const QString& format) {
    // Notes take their own lines plus one blank line before the table; qint64 keeps the sums from
    // overflowing.
    const int notes = g.notes.isEmpty() ? 0 : int(g.notes.size()) + 1;
    const qint64 rows = qint64(notes) + g.rows, columns = g.columns;
    if (rows <= sheetRowLimit && columns <= sheetColumnLimit) return;
    // Swapped, the row entries become columns and the column entries rows.
    const qint64 swappedColumns = g.headingColumns + qint64(g.rows - g.headingRows);
    // Example without notes: 2 heading rows and columns, 100 rows and 20000 columns exceed 16384
    // columns, but swapped they need 2 + 19998 = 20000 rows and 2 + 98 = 100 columns, which fit.
    const qint64 swappedRows = notes + g.headingRows + qint64(g.columns - g.headingColumns);
    const bool fitsSwapped = swappedRows <= sheetRowLimit && swappedColumns <= sheetColumnLimit;
    const QString what = columns > sheetColumnLimit
                             ? QStringLiteral("столбцов в ней %1, а на листе %2 помещается не больше %3")
                                   .arg(grouped(columns), format, grouped(sheetColumnLimit))
                             : QStringLiteral("строк в ней %1, а на листе %2 помещается не больше %3")
                                   .arg(grouped(rows), format, grouped(sheetRowLimit));
    const QString advice = fitsSwapped ? QStringLiteral("поменяйте местами строки и столбцы")
                                       : QStringLiteral("уберите часть полей или выгрузите ее в CSV");
    throw SheetTooLarge(QStringLiteral("Кросс-таблица не помещается на лист: %1; %2.").arg(what, advice), fitsSwapped);
}

QString plainNumber(double v) {
    // Fifteen significant digits in 'g' form; only when that yields an exponent is the six-decimal
    // fixed form used, passed through withoutTrailingZeros.
    const QString text = QString::number(v, 'g', 15);
    return text.contains(u'e') ? withoutTrailingZeros(QString::number(v, 'f', 6)) : text;
}

QByteArray toCsv(const ExportGrid& g) {
    // A field is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are
    // doubled, so a"b is written as "a""b".
    auto quoted = [](const QString& field) {
        if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
            return field;
        return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    QString text;
    for (const QString& note : g.notes) text += quoted(note) + QStringLiteral("\r\n");
    if (!g.notes.isEmpty()) text += QStringLiteral("\r\n");
    for (int r = 0; r < g.rows; ++r) {
        QStringList fields;
        for (int c = 0; c < g.columns; ++c) {
            const ExportCell& cell = g.at(r, c);
            fields.append(quoted(cell.number ? cell.numberText : cell.text));
        }
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

ExportFormat exportFormatOf(const QString& path) {
    // The suffix is lowercased, so .XLSX is accepted; any other suffix, or none, throws.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv") return ExportFormat::Csv;
    if (suffix == u"xlsx") return ExportFormat::Xlsx;
    if (suffix == u"ods") return ExportFormat::Ods;
    throw Error(QStringLiteral("Неизвестный формат файла «%1»: нужен .xlsx, .ods или .csv.").arg(path));
}

QByteArray exportBytes(const CrossTable& table, ExportFormat format, const QString& title) {
    switch (format) {
    // Only CSV repeats every heading; the spreadsheet formats merge shared headings into spans.
    case ExportFormat::Csv: return toCsv(exportGrid(table, true, title));
    case ExportFormat::Xlsx: return toXlsx(exportGrid(table, false, title));
    case ExportFormat::Ods: return toOds(exportGrid(table, false, title));
    }
    return {};
}

} // namespace tav::analytics
