#pragma once
// The values of a grid's footer row: the row count, the sum or the average
// of a column (empty cells left out), the current row's value or a fixed text.
#include "gridColumn.h"
#include "valueFormat.h"

#include <QString>

class QAbstractItemModel;

namespace tav {

struct FooterRule {
    GridColumn::Footer kind = GridColumn::Footer::None;
    int column = -1;          // of the model
    ValueFormat format;       // for sums and averages
    QString text;             // for Footer::Text
};

// The text of one footer cell over the rows of `model`; `currentRow` is the
// model's row of the current record (-1: none).
QString footerText(const QAbstractItemModel& model, const FooterRule& rule, int currentRow);

// The format of a sum or an average: the column's footer format when it has
// one, else the field's; an average of whole numbers gets two decimals.
ValueFormat footerFormat(GridColumn::Footer kind, const QString& footerFormat, FieldKind fieldKind,
                         const QString& fieldFormat);

} // namespace tav
