/*
 * Scans a model row by row from a start row, forward or backward, testing the requested columns of
 * each row in order against the shown text, either as a case-insensitive prefix or as a substring;
 * the first hit is returned.
 */
#include "gridSearch.h"

#include <QAbstractItemModel>

namespace tav {

QModelIndex findCell(const QAbstractItemModel& model, const SearchRequest& request) {
    const int rows = model.rowCount();
    // An empty search text finds nothing, rather than matching every cell.
    if (request.text.isEmpty() || rows == 0) return {};
    const int step = request.forward ? 1 : -1;
    // With wrap, each row is looked at once; without it, only the rows up to the end in the search
    // direction. For 10 rows from row 7: forward looks at 7, 8, 9; backward looks at 7 down to 0.
    const int looked = request.wrap ? rows : (request.forward ? rows - request.fromRow : request.fromRow + 1);
    // With wrap, a start outside the range is brought into it: -1 over 10 rows becomes 9. Without
    // wrap, it is clamped to the first or last row.
    int row = request.wrap ? (request.fromRow % rows + rows) % rows : std::clamp(request.fromRow, 0, rows - 1);
    for (int n = 0; n < looked; ++n, row = (row + step + rows) % rows) {
        for (const int column : request.columns) {
            const QModelIndex cell = model.index(row, column);
            const QString text = cell.data(Qt::DisplayRole).toString();
            const bool hit = request.match == TextMatch::Prefix ? text.startsWith(request.text, Qt::CaseInsensitive)
                                                                : text.contains(request.text, Qt::CaseInsensitive);
            if (hit) return cell;
        }
    }
    return {};
}

} // namespace tav
