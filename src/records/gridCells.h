#pragma once
// The shared look of register grids: the zebra and read-only cell colours,
// the pick lists filled from the database, and the colour lightening they use.
#include <QColor>
#include <QString>
#include <QVariantMap>

namespace tav {

class Database;
struct GridColumn;

// Moves each channel towards 255 by the percentage (0-100), halves rounded up.
QColor LightenColor(const QColor& color, int percent);

// The six background colours of grid cells, computed once at start.
struct GridColors {
    QColor editableEven, editableOdd;
    QColor filteringEven, filteringOdd;
    QColor readOnlyEven, readOnlyOdd;
    static GridColors compute();   // from the desktop's tooltip colour
};
const GridColors& gridColors();

// The background of a data cell: record numbers start at 1, so the first row
// is odd; read-only and calculated cells are grey, the others take the
// tooltip tint, or a blue one while the grid's filter row is shown.
QColor CommonCellParams(int recordNumber, bool readOnly, bool filterRowVisible);

// Fills the column's pick list with the distinct non-empty values stored in
// table.field (trimmed), ordered by value in `direction` ("ASC" or "DESC").
// `condition` is the program's own SQL text; values from a record enter it as
// named parameters in `params`, never pasted in. A list that stays empty gets
// one blank entry, so the drop-down never opens empty. With copyToKeyList the
// key list becomes the same list.
void FillPickList(Database& db, GridColumn& column, const QString& field, const QString& table,
                  const QString& condition = QStringLiteral("1=1"), const QVariantMap& params = {},
                  const QString& direction = QStringLiteral("ASC"), bool copyToKeyList = false);

} // namespace tav
