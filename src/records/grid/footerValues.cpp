/*
 * Builds the text of one footer cell from the rows of an item model: a fixed text, the row count,
 * the current row's shown value, or a sum or average of a column's numbers. footerFormat picks the
 * ValueFormat that a rule uses to print a sum or an average.
 */
#include "footerValues.h"

#include <QAbstractItemModel>

#include <optional>

namespace tav {

namespace {

// A cell's number, or nothing for an empty or non-numeric cell. The usual
// column types are taken as they are: the general conversion costs more
// than the sum itself over a long list.
std::optional<double> numberIn(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double: return value.value<double>();
    case QMetaType::Int: return value.value<int>();
    case QMetaType::LongLong: return double(value.value<qlonglong>());
    default: {
        bool number = false;
        const double d = value.toDouble(&number);
        return number ? std::optional<double>(d) : std::nullopt;
    }
    }
}

} // namespace

QString footerText(const QAbstractItemModel& model, const FooterRule& rule, int currentRow) {
    using Footer = GridColumn::Footer;
    switch (rule.kind) {
    case Footer::None: return {};
    case Footer::Text: return rule.text;
    case Footer::Count: return QString::number(model.rowCount());
    case Footer::FieldValue:
        // With no current record (-1), the cell stays empty.
        return currentRow >= 0 ? model.index(currentRow, rule.column).data(Qt::DisplayRole).toString() : QString();
    case Footer::Sum:
    case Footer::Average: break;
    }
    double sum = 0;
    int counted = 0;
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        // The edit role is read, not the display role, so the raw value is summed rather than its
        // formatted text. Cells that give no number are left out of both the sum and the count.
        const std::optional<double> number = numberIn(model.index(row, rule.column).data(Qt::EditRole));
        if (!number) continue;
        sum += *number;
        ++counted;
    }
    if (rule.kind == Footer::Average) {
        // With no numeric cell the average is empty, not 0/0. For cells 2, empty and 4: counted is
        // 2, sum is 6, and the average is 3.
        if (counted == 0) return {};
        sum /= counted;
    }
    // A sum over no numbers is still printed, as 0.
    return rule.format.text(sum);
}

ValueFormat footerFormat(GridColumn::Footer kind, const QString& ownFormat, FieldKind fieldKind,
                         const QString& fieldFormat) {
    // A footer's own format always prints as a Number, even over an integer field.
    if (!ownFormat.isEmpty()) return ValueFormat(FieldKind::Number, ownFormat);
    // Integer fields and unformatted fields get two decimals for an average: for the integers 1
    // and 2 the average 1.5 must not lose its fraction.
    if (kind == GridColumn::Footer::Average && (fieldKind == FieldKind::Integer || fieldFormat.isEmpty()))
        return ValueFormat(FieldKind::Number, QStringLiteral("#,##0.00"));
    // A sum keeps Integer for integer fields; every other field kind is printed as Number with the
    // field's format.
    const FieldKind kindOfSum = fieldKind == FieldKind::Integer ? FieldKind::Integer : FieldKind::Number;
    return ValueFormat(kindOfSum, fieldFormat);
}

} // namespace tav
