/*
 * Draws a CrossTable in a scroll area whose viewport is split into four parts: a fixed corner,
 * column headings across the top, row headings down the left, and the scrolled values. setTable
 * measures widths once, keeps or resets the current cell and refreshes the scroll bars. Painting,
 * hit testing and scrolling then all derive positions from levelWidths, columnStarts,
 * columnWidths, rowHeight and the scroll bar values. Neighbouring entries sharing a heading node
 * form a run that is painted as one merged cell. Mouse and key input move the current cell or emit
 * signals for toggling members, drilling through and context menus.
 */
#include "crossGrid.h"

#include "tableExport.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tav::analytics {

// totalColour fills total value cells and total headings; measureColour fills headings of measures
// and takes precedence over the total fill.
const QColor CrossGrid::totalColour(255, 255, 235);
const QColor CrossGrid::measureColour(204, 255, 204);

namespace {

// Pixels kept between text and a cell's edges, and between a toggle box and its label.
constexpr int padding = 4;
// Side of the square collapse and expand box, in pixels.
constexpr int boxSize = 9;
// Only this many leading rows are measured for widths, so measuring a very large table stays
// cheap.
constexpr int sampleRows = 500;
const QColor lineColour(208, 208, 208);

} // namespace

// StrongFocus lets the grid take keyboard focus by tab or click, which keyPressEvent navigation
// needs.
CrossGrid::CrossGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    setObjectName(QStringLiteral("crossGrid"));
}

void CrossGrid::setTable(const CrossTable* table) {
    shown = table;
    measure();
    // The current cell survives only when it still lies inside the new table; otherwise it moves
    // to the first entry of each axis, or to -1 on an axis without entries. currentCellChanged is
    // emitted every time, even when the cell did not change.
    if (!shown || row < 0 || column < 0 || row >= shown->entryCount(Axis::Rows) ||
        column >= shown->entryCount(Axis::Columns)) {
        row = shown && shown->entryCount(Axis::Rows) > 0 ? 0 : -1;
        column = shown && shown->entryCount(Axis::Columns) > 0 ? 0 : -1;
    }
    updateScrollBars();
    viewport()->update();
    emit currentCellChanged(row, column);
}

void CrossGrid::measure() {
    levelWidths.clear();
    columnWidths.clear();
    columnStarts.clear();
    // Row height is the font height plus 6 pixels, set even without a table so that headingHeight
    // and rowAt stay consistent.
    rowHeight = fontMetrics().height() + 6;
    if (!shown) return;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font()), strong(bold);
    const int rows = shown->entryCount(Axis::Rows), columns = shown->entryCount(Axis::Columns);
    const int sample = std::min(rows, sampleRows);

    // A row heading level is as wide as the widest of 40, its corner texts, and the sampled
    // headings plus room for a toggle box; padding on both sides is added and the total is capped
    // at 320. For example, a 100 pixel heading gives 100 + 9 + 4 = 113, then 121.
    for (int level = 0; level < shown->headingDepth(Axis::Rows); ++level) {
        int width = 40;
        for (int h = 0; h < shown->headingDepth(Axis::Columns); ++h)
            width = std::max(width, strong.horizontalAdvance(cornerText(*shown, h, level)));
        for (int e = 0; e < sample; ++e)
            width = std::max(width, strong.horizontalAdvance(shown->heading(Axis::Rows, e, level).text) + boxSize + padding);
        levelWidths.push_back(std::min(width + 2 * padding, 320));
    }
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        int width = 50;
        for (int level = 0; level < shown->headingDepth(Axis::Columns); ++level) {
            const auto [first, last] = run(Axis::Columns, c, level);
            // Only single-entry runs count here: a heading spanning several columns is painted
            // across all of them, so its text need not fit one column.
            if (first == last)
                width = std::max(width, strong.horizontalAdvance(shown->heading(Axis::Columns, c, level).text) + boxSize + padding);
        }
        for (int r = 0; r < sample; ++r) width = std::max(width, strong.horizontalAdvance(shown->text(r, c)));
        // Widths are capped at 240. Starts accumulate, so widths 60 and 80 give starts 0 and 60.
        columnWidths.push_back(std::min(width + 2 * padding, 240));
        columnStarts.push_back(left);
        left += columnWidths.back();
    }
}

int CrossGrid::headingWidth() const {
    int sum = 0;
    for (int w : levelWidths) sum += w;
    return sum;
}

int CrossGrid::headingHeight() const { return shown ? shown->headingDepth(Axis::Columns) * rowHeight : 0; }

// No bounds check: entry must be a valid column index.
int CrossGrid::columnLeft(int entry) const { return columnStarts[size_t(entry)]; }

void CrossGrid::updateScrollBars() {
    // Content width is the right edge of the last column.
    const int contentWidth = columnStarts.empty() ? 0 : columnStarts.back() + columnWidths.back();
    const int contentHeight = shown ? shown->entryCount(Axis::Rows) * rowHeight : 0;
    // The scroll ranges are the content size minus the area left after the heading strips, never
    // below zero. For example, 1000 rows of 20 pixels under a 500 pixel area give a vertical range
    // of 19500.
    const QSize area = viewport()->size() - QSize(headingWidth(), headingHeight());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    verticalScrollBar()->setSingleStep(rowHeight);
}

void CrossGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Nothing is moved pixel by pixel: every rect is computed from the scroll values at paint time, so
// a repaint is enough.
void CrossGrid::scrollContentsBy(int, int) { viewport()->update(); }

// Scans outward from the entry while neighbours at the same level carry the same node. A negative
// node stands alone as a run of one.
std::pair<int, int> CrossGrid::run(Axis axis, int entry, int level) const {
    const int node = shown->heading(axis, entry, level).node;
    if (node < 0) return {entry, entry};
    int first = entry, last = entry;
    while (first > 0 && shown->heading(axis, first - 1, level).node == node) --first;
    while (last + 1 < shown->entryCount(axis) && shown->heading(axis, last + 1, level).node == node) ++last;
    return {first, last};
}

QRect CrossGrid::cellRect(int rowEntry, int columnEntry) const {
    // Content position shifted by the heading strips and the scroll offsets. Row 3 with rowHeight
    // 20, heading height 40 and vertical scroll 30 gives top 40 + 60 - 30 = 70.
    return {headingWidth() + columnLeft(columnEntry) - horizontalScrollBar()->value(),
            headingHeight() + rowEntry * rowHeight - verticalScrollBar()->value(), columnWidths[size_t(columnEntry)],
            rowHeight};
}

QRect CrossGrid::headingRect(Axis axis, int entry, int level) const {
    // Column headings move only horizontally and row headings only vertically, which keeps each
    // strip aligned with the values.
    if (axis == Axis::Columns)
        return {headingWidth() + columnLeft(entry) - horizontalScrollBar()->value(), level * rowHeight,
                columnWidths[size_t(entry)], rowHeight};
    int left = 0;
    // A row heading level's left edge is the sum of the widths of the levels before it.
    for (int l = 0; l < level; ++l) left += levelWidths[size_t(l)];
    return {left, headingHeight() + entry * rowHeight - verticalScrollBar()->value(), levelWidths[size_t(level)],
            rowHeight};
}

bool CrossGrid::canToggle(Axis axis, int entry, int level) const {
    const CrossTable::Heading h = shown->heading(axis, entry, level);
    // Node 0 never gets a box; only a member that has children can be collapsed or expanded.
    return h.node > 0 && !shown->node(axis, h.node).children.empty();
}

QRect CrossGrid::toggleRect(Axis axis, int entry, int level) const {
    if (!shown || !canToggle(axis, entry, level)) return {};
    const auto [first, last] = run(axis, entry, level);
    // The box is placed at the run's leading edge, clamped into the visible strip, and centred in
    // one row height: (20 - 9) / 2 = 5 pixels down with the default height.
    QRect whole = headingRect(axis, first, level).united(headingRect(axis, last, level));
    // The box stays in sight while a long run scrolls.
    if (axis == Axis::Rows) whole.setTop(std::max(whole.top(), headingHeight()));
    else whole.setLeft(std::max(whole.left(), headingWidth()));
    return {whole.left() + padding, whole.top() + (rowHeight - boxSize) / 2, boxSize, boxSize};
}

int CrossGrid::rowAt(int y) const {
    if (!shown || y < headingHeight()) return -1;
    // Integer division picks the row; a y below the last row gives -1.
    const int r = (y - headingHeight() + verticalScrollBar()->value()) / rowHeight;
    return r < shown->entryCount(Axis::Rows) ? r : -1;
}

int CrossGrid::columnAt(int x) const {
    if (!shown || x < headingWidth()) return -1;
    const int content = x - headingWidth() + horizontalScrollBar()->value();
    // upper_bound finds the first column starting beyond the position, so the one before it is the
    // candidate. It is kept only when the position lies within its width. Starts 0, 60, 140 with
    // widths 60, 80, 70 and position 75 give column 1.
    const auto it = std::upper_bound(columnStarts.begin(), columnStarts.end(), content);
    const int c = int(it - columnStarts.begin()) - 1;
    return c >= 0 && content < columnStarts[size_t(c)] + columnWidths[size_t(c)] ? c : -1;
}

CrossGrid::Hit CrossGrid::hitAt(const QPoint& pos) const {
    Hit hit;
    if (!shown) return hit;
    const bool inRowHeadings = pos.x() < headingWidth(), inColumnHeadings = pos.y() < headingHeight();
    // The corner lies in both strips, so it is tested first.
    if (inRowHeadings && inColumnHeadings) {
        hit.kind = Hit::Kind::Corner;
        return hit;
    }
    if (inColumnHeadings) {
        // Column headings do not scroll vertically, so the level is simply y divided by the row
        // height.
        hit = {Hit::Kind::Heading, Axis::Columns, columnAt(pos.x()), -1, pos.y() / rowHeight};
        if (hit.entry < 0) hit.kind = Hit::Kind::None;
        return hit;
    }
    if (inRowHeadings) {
        int level = 0;
        // Steps through the levels while x lies past a level's right edge; the last level takes
        // any x that remains in the strip.
        for (int left = 0; level + 1 < int(levelWidths.size()) && pos.x() >= left + levelWidths[size_t(level)]; ++level)
            left += levelWidths[size_t(level)];
        hit = {Hit::Kind::Heading, Axis::Rows, rowAt(pos.y()), -1, level};
        if (hit.entry < 0) hit.kind = Hit::Kind::None;
        return hit;
    }
    hit = {Hit::Kind::Value, Axis::Rows, rowAt(pos.y()), columnAt(pos.x()), -1};
    if (hit.entry < 0 || hit.entry2 < 0) hit.kind = Hit::Kind::None;
    return hit;
}

void CrossGrid::setCurrentCell(int rowEntry, int columnEntry) {
    if (!shown) return;
    // Requests past either end are clamped to the edge, so Up on the first row does nothing and
    // emits nothing.
    rowEntry = std::clamp(rowEntry, 0, shown->entryCount(Axis::Rows) - 1);
    columnEntry = std::clamp(columnEntry, 0, shown->entryCount(Axis::Columns) - 1);
    if (rowEntry == row && columnEntry == column) return;
    row = rowEntry;
    column = columnEntry;
    // Bring the cell into sight.
    const QRect cell = cellRect(row, column);
    const QRect area(headingWidth(), headingHeight(), viewport()->width() - headingWidth(),
                     viewport()->height() - headingHeight());
    // Scrolls by just the overlap so the cell becomes fully visible; QRect bottom and right are
    // inclusive edges.
    if (cell.top() < area.top()) verticalScrollBar()->setValue(verticalScrollBar()->value() - (area.top() - cell.top()));
    else if (cell.bottom() > area.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + cell.bottom() - area.bottom());
    if (cell.left() < area.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (area.left() - cell.left()));
    else if (cell.right() > area.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.right() - area.right());
    viewport()->update();
    emit currentCellChanged(row, column);
}

void CrossGrid::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const Hit hit = hitAt(event->position().toPoint());
    // Focus and the hit test happen for any button, but only the left button acts.
    if (event->button() != Qt::LeftButton) return;
    if (hit.kind == Hit::Kind::Heading) {
        // A click inside the toggle box emits the heading's node without moving the current cell.
        // Elsewhere, a row heading selects that row and a column heading that column, keeping the
        // other coordinate.
        if (toggleRect(hit.axis, hit.entry, hit.level).contains(event->position().toPoint()))
            emit memberToggled(hit.axis, shown->heading(hit.axis, hit.entry, hit.level).node);
        else if (hit.axis == Axis::Rows) setCurrentCell(hit.entry, column);
        else setCurrentCell(row, hit.entry);
    } else if (hit.kind == Hit::Kind::Value) {
        setCurrentCell(hit.entry, hit.entry2);
    }
}

void CrossGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const Hit hit = hitAt(event->position().toPoint());
    // The first press of a double-click has already made the cell current through mousePressEvent.
    if (hit.kind == Hit::Kind::Value && event->button() == Qt::LeftButton) emit drillThrough(hit.entry, hit.entry2);
}

void CrossGrid::contextMenuEvent(QContextMenuEvent* event) {
    const Hit hit = hitAt(event->pos());
    // A heading menu passes the level clicked; a value menu first makes the cell current so that
    // actions apply to it.
    if (hit.kind == Hit::Kind::Heading) emit headingMenuRequested(hit.axis, hit.level, event->globalPos());
    else if (hit.kind == Hit::Kind::Value) {
        setCurrentCell(hit.entry, hit.entry2);
        emit valueMenuRequested(hit.entry, hit.entry2, event->globalPos());
    }
}

void CrossGrid::keyPressEvent(QKeyEvent* event) {
    // Without a table or a current row, keys fall through to the scroll area's own handling.
    if (!shown || row < 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A page is the number of visible rows minus one, and at least 1: a 540 pixel viewport with 40
    // pixels of headings and 20 pixel rows gives 25 - 1 = 24.
    const int page = std::max(1, (viewport()->height() - headingHeight()) / rowHeight - 1);
    switch (event->key()) {
    case Qt::Key_Up: setCurrentCell(row - 1, column); break;
    case Qt::Key_Down: setCurrentCell(row + 1, column); break;
    case Qt::Key_Left: setCurrentCell(row, column - 1); break;
    case Qt::Key_Right: setCurrentCell(row, column + 1); break;
    case Qt::Key_PageUp: setCurrentCell(row - page, column); break;
    case Qt::Key_PageDown: setCurrentCell(row + page, column); break;
    case Qt::Key_Home: setCurrentCell(row, 0); break;
    case Qt::Key_End: setCurrentCell(row, shown->entryCount(Axis::Columns) - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit drillThrough(row, column); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

// --- painting ---------------------------------------------------------------

void CrossGrid::paintEvent(QPaintEvent*) {
    // Values are painted first, then the heading strips and the corner over them, each clipped to
    // its own area.
    QPainter p(viewport());
    if (!shown) return;
    const QRect values(headingWidth(), headingHeight(), viewport()->width() - headingWidth(),
                       viewport()->height() - headingHeight());
    paintValues(p, values);
    paintColumnHeadings(p);
    paintRowHeadings(p);
    paintCorner(p);
}

void CrossGrid::paintValues(QPainter& p, const QRect& area) {
    p.save();
    p.setClipRect(area);
    // lastRow is -1 when the area ends below the last row, and then every remaining row is drawn.
    const int firstRow = std::max(0, rowAt(area.top())), lastRow = rowAt(area.bottom());
    const int firstColumn = std::max(0, columnAt(area.left()));
    const int rows = lastRow < 0 ? shown->entryCount(Axis::Rows) - 1 : lastRow;
    QFont bold = font();
    bold.setBold(true);
    for (int r = firstRow; r <= rows; ++r)
        for (int c = firstColumn; c < shown->entryCount(Axis::Columns); ++c) {
            const QRect cell = cellRect(r, c);
            // A row stops as soon as a cell starts right of the area, so only visible columns are
            // drawn.
            if (cell.left() > area.right()) break;
            const bool total = shown->isTotal(r, c);
            const bool current = r == row && c == column;
            // The current cell's highlight takes precedence over the total fill.
            if (current) p.fillRect(cell, palette().highlight());
            else if (total) p.fillRect(cell, totalColour);
            p.setPen(lineColour);
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            p.setPen(current ? palette().highlightedText().color() : palette().text().color());
            p.setFont(total ? bold : font());
            const int measureIndex = shown->measureOf(r, c);
            // Values of a numeric measure are right-aligned; cells without a measure, or with a
            // non-numeric one, are left-aligned.
            const bool number = measureIndex >= 0 && isNumeric(shown->resultKind(measureIndex));
            p.drawText(cell.adjusted(padding, 0, -padding, 0),
                       Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), shown->text(r, c));
        }
    p.restore();
}

void CrossGrid::paintHeading(QPainter& p, const QRect& cell, Axis axis, int entry, int level, const QRect& visible) {
    const CrossTable::Heading h = shown->heading(axis, entry, level);
    // entry may be any entry of the run that cell spans, since toggleRect works out the run again
    // from it.
    const QColor fill = h.measure ? measureColour : h.total ? totalColour : palette().button().color();
    p.fillRect(cell, fill);
    p.setPen(lineColour);
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().buttonText().color());
    // Text of a long run stays in sight while it scrolls.
    QRect text = cell.intersected(visible).adjusted(padding, 0, -padding, 0);
    if (axis == Axis::Rows) text.setHeight(rowHeight);
    const QRect box = toggleRect(axis, entry, level);
    if (!box.isNull()) {
        // The box always shows a minus stroke and gains a vertical stroke when the member is
        // collapsed.
        const bool collapsed = shown->node(axis, h.node).collapsed;
        p.fillRect(box, palette().base());
        p.drawRect(box);
        p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        if (collapsed) p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        text.setLeft(box.right() + padding);
    }
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, h.text);
}

void CrossGrid::paintColumnHeadings(QPainter& p) {
    const QRect visible(headingWidth(), 0, viewport()->width() - headingWidth(), headingHeight());
    p.save();
    p.setClipRect(visible);
    // The first visible column may sit inside a run that began earlier; jumping to to + 1 paints
    // each run once per level.
    const int first = std::max(0, columnAt(visible.left()));
    for (int level = 0; level < shown->headingDepth(Axis::Columns); ++level) {
        for (int c = first; c < shown->entryCount(Axis::Columns);) {
            const auto [from, to] = run(Axis::Columns, c, level);
            const QRect cell = headingRect(Axis::Columns, from, level).united(headingRect(Axis::Columns, to, level));
            if (cell.left() > visible.right()) break;
            paintHeading(p, cell, Axis::Columns, c, level, visible);
            c = to + 1;
        }
    }
    p.restore();
}

void CrossGrid::paintRowHeadings(QPainter& p) {
    const QRect visible(0, headingHeight(), headingWidth(), viewport()->height() - headingHeight());
    p.save();
    p.setClipRect(visible);
    const int first = std::max(0, rowAt(visible.top()));
    for (int level = 0; level < shown->headingDepth(Axis::Rows); ++level) {
        for (int r = first; r < shown->entryCount(Axis::Rows);) {
            const auto [from, to] = run(Axis::Rows, r, level);
            const QRect cell = headingRect(Axis::Rows, from, level).united(headingRect(Axis::Rows, to, level));
            // Runs wholly below the strip end the level, since entries only increase downward.
            if (cell.top() > visible.bottom()) break;
            paintHeading(p, cell, Axis::Rows, r, level, visible);
            r = to + 1;
        }
    }
    p.restore();
}

// One corner cell per row heading level and column heading level, drawn last and unclipped over
// the place where the two strips meet.
void CrossGrid::paintCorner(QPainter& p) {
    int left = 0;
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    for (int c = 0; c < shown->headingDepth(Axis::Rows); ++c) {
        for (int h = 0; h < shown->headingDepth(Axis::Columns); ++h) {
            const QRect cell(left, h * rowHeight, levelWidths[size_t(c)], rowHeight);
            p.fillRect(cell, palette().button());
            p.setPen(lineColour);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().buttonText().color());
            p.drawText(cell.adjusted(padding, 0, -padding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       cornerText(*shown, h, c));
        }
        left += levelWidths[size_t(c)];
    }
}

} // namespace tav::analytics
