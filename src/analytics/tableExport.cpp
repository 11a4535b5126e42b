#include "tableExport.h"

#include "error.h"

#include <QFileInfo>

#include <cmath>

namespace tav::analytics {

namespace {

// Marks the neighbours that share a heading as covered by the first of them.
void spanHeadings(ExportGrid& g, const CrossTable& t, Axis axis) {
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
                    covered.text.clear();
                    (axis == Axis::Columns ? covered.columnSpan : covered.rowSpan) = 0;
                }
            }
            start = e;
        }
    }
}

} // namespace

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
            if (isNumeric(cell.kind)) cell.number = t.value(r, c);
        }
    return g;
}

QString plainNumber(double v) {
    QString text = QString::number(v, 'g', 15);
    if (text.contains(u'e')) {
        text = QString::number(v, 'f', 6);
        while (text.contains(u'.') && text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

QByteArray toCsv(const ExportGrid& g) {
    auto quoted = [](const QString& field) {
        if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
            return field;
        return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    QString text;
    for (int r = 0; r < g.rows; ++r) {
        QStringList fields;
        for (int c = 0; c < g.columns; ++c) {
            const ExportCell& cell = g.at(r, c);
            fields.append(quoted(cell.number ? plainNumber(*cell.number) : cell.text));
        }
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

ExportFormat exportFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv") return ExportFormat::Csv;
    if (suffix == u"xlsx") return ExportFormat::Xlsx;
    if (suffix == u"ods") return ExportFormat::Ods;
    throw Error(QStringLiteral("Неизвестный формат файла «%1»: нужен .xlsx, .ods или .csv.").arg(path));
}

QByteArray exportBytes(const CrossTable& table, ExportFormat format, const QString& title) {
    switch (format) {
    case ExportFormat::Csv: return toCsv(exportGrid(table, true, title));
    case ExportFormat::Xlsx: return toXlsx(exportGrid(table, false, title));
    case ExportFormat::Ods: return toOds(exportGrid(table, false, title));
    }
    return {};
}

} // namespace tav::analytics
