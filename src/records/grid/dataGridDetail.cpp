// The data grid's row detail panel and column layouts.
#include "dataGrid.h"

#include "gridView.h"
#include "indicatorHeader.h"
#include "rowDetail.h"

#include <QHeaderView>

namespace tav {

QWidget* DataGrid::rowDetailPanel() const { return detail->content(); }
void DataGrid::setRowDetailHeight(int height) { detail->setPanelHeight(height); }
int DataGrid::rowDetailHeight() const { return detail->panelHeight(); }
void DataGrid::setRowDetailResizable(bool on) { detail->setResizable(on); }
bool DataGrid::isRowDetailVisible() const { return detail->isOpen(); }

// Turning the marks on or off changes what the row indicator shows, so the table's geometry is
// recomputed. Turning them off also closes an open panel, so no panel stays open while the feature
// is off.
void DataGrid::setRowDetailEnabled(bool on) {
    detailEnabled = on;
    table->indicator()->setDetailMarks(on);
    table->updateGeometry();
    if (!on) setRowDetailVisible(false);
}

// Opening always goes through openDetailAt with the table's current row, so the
// beforeRowDetailShown hook is asked first; with no current row (-1) nothing opens. Closing
// repaints the row indicator so its open mark goes away.
void DataGrid::setRowDetailVisible(bool visible) {
    // Asking for the state the panel is already in does nothing, so rowDetailShown and
    // rowDetailHidden are never emitted twice in a row.
    if (visible == isRowDetailVisible()) return;
    if (!visible) {
        detail->close();
        table->indicator()->setDetailOpen(false);
        table->verticalHeader()->viewport()->update();
        emit rowDetailHidden();
        return;
    }
    openDetailAt(table->currentIndex().row());
}

// viewRow is a row of the table as shown (after the sort proxy), not a row of the source model.
void DataGrid::openDetailAt(int viewRow) {
    if (viewRow < 0) return;
    // A refusal also closes a panel that is open at another row, so a panel following the current
    // row never stays behind at the old one.
    if (beforeRowDetailShown && !beforeRowDetailShown()) {
        if (isRowDetailVisible()) setRowDetailVisible(false);
        return;
    }
    detail->open(viewRow);
    table->indicator()->setDetailOpen(true);
    table->verticalHeader()->viewport()->update();
    // The panel opens under the current row, so scrolling to that row keeps it in sight.
    table->scrollTo(table->currentIndex());
    emit rowDetailShown();
}

// An open panel moves with the current row; it is asked for again there.
void DataGrid::followWithDetail() {
    // Both rows are rows of the table as shown; reopening at the new row asks the hook again, and
    // a refusal there closes the panel.
    const int row = table->currentIndex().row();
    if (isRowDetailVisible() && detail->row() != row) openDetailAt(row);
}

// Gives one record per column in the current order, with the position being its index in that
// order. Only columns that are sort keys get a marker and an index; the index counts from 1, so
// the second key gets 2.
std::vector<LayoutColumn> DataGrid::columnLayout() const {
    std::vector<LayoutColumn> layout;
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn& c = columnAt(i);
        const int place = proxy->keyIndex(modelColumn(c));
        ColumnLayoutRecord record;
        record.position = i;
        record.width = c.width;
        record.visible = c.visible ? 1 : 0;
        if (place >= 0) {
            record.sortMarker = proxy->sortKeys()[size_t(place)].order == Qt::AscendingOrder ? kAscending : kDescending;
            record.sortIndex = place + 1;
        }
        record.dropDownRows = c.dropDownRows;
        record.dropDownWidth = c.dropDownWidth;
        layout.push_back({c.fieldName, record});
    }
    return layout;
}

// `fields` chooses which parts of each record are applied, and records naming a column the grid
// lacks are skipped. Sort keys are gathered from every record but used only when SortMarker is
// chosen.
void DataGrid::applyColumnLayout(const std::vector<LayoutColumn>& layout, LayoutFields fields) {
    std::vector<std::pair<int, QString>> sorted;   // sort index, field
    for (const LayoutColumn& saved : layout) {
        GridColumn* c = column(saved.fieldName);
        if (!c) continue;
        const ColumnLayoutRecord& r = saved.layout;
        // A saved width of zero or less keeps the column's current width.
        if (fields & LayoutField::Width && r.width > 0) c->width = r.width;
        if (fields & LayoutField::Visible) c->visible = r.visible != 0;
        if (fields & LayoutField::DropDownRows) c->dropDownRows = r.dropDownRows;
        if (fields & LayoutField::DropDownWidth) c->dropDownWidth = r.dropDownWidth;
        if (r.sortMarker != kUnsorted) sorted.emplace_back(r.sortIndex, c->fieldName);
    }
    if (fields & LayoutField::Position) {
        // Names are matched ignoring case. Columns with no saved record get the largest place, and
        // the stable sort keeps their relative order behind the saved ones.
        auto placeOf = [&layout](const GridColumn& c) {
            for (const LayoutColumn& saved : layout)
                if (saved.fieldName.compare(c.fieldName, Qt::CaseInsensitive) == 0) return saved.layout.position;
            return std::numeric_limits<int>::max();   // unsaved columns keep their order after the saved ones
        };
        std::stable_sort(cols.begin(), cols.end(),
                         [&](const auto& a, const auto& b) { return placeOf(*a) < placeOf(*b); });
    }
    // The new widths, visibility and order are shown before any sort keys are set.
    applyColumns();
    if (fields & LayoutField::SortMarker) {
        // Ordered by the saved sort index, with ties kept in layout order. For example, records
        // with indexes 2 and 1 make the field with 1 the first key.
        std::stable_sort(sorted.begin(), sorted.end());
        std::vector<FieldSort> keys;
        for (const auto& [index, field] : sorted) {
            // The record is looked up again by name, ignoring case, to read its direction.
            const auto& saved = *std::find_if(layout.begin(), layout.end(), [&](const LayoutColumn& l) {
                return l.fieldName.compare(field, Qt::CaseInsensitive) == 0;
            });
            // A descending marker gives descending order; any other saved marker gives ascending.
            keys.push_back({field, saved.layout.sortMarker == kDescending ? Qt::DescendingOrder : Qt::AscendingOrder});
        }
        sortBy(keys);
    }
}

} // namespace tav
