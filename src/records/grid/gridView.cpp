/*
 * A QTableView with a second, frozen table view laid over the left edge of its viewport. The two
 * views share the model, the selection model and the vertical scroll position. syncFrozenColumns
 * mirrors the table's column order, visibility and widths, keeping only the leading shown columns
 * in the frozen view. placeOverlays repositions the frozen view and the corner menu button after
 * each resize, geometry update and sync, then emits viewportChanged. Cursor moves, scrolling and
 * editing are routed so that a cell is not left hidden under the frozen columns, and frozen cells
 * are edited in the frozen view.
 */
#include "gridView.h"

#include "groupedHeader.h"
#include "indicatorHeader.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>

namespace tav {

namespace {

void configureBody(QTableView& view) {
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both views scroll rows per item with fixed heights, so a shared vertical scrollbar value
    // means the same first row in each.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view.setWordWrap(false);
    view.setSortingEnabled(false);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // F2 and typing edit a cell; a click only makes it current.
    view.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

// The frozen columns' view: it edits its cells with the trigger and the
// event the table received, so a typed key reaches the editor it opens.
class FrozenView final : public QTableView {
public:
    using QTableView::QTableView;
    // edit is protected in QAbstractItemView; this wrapper lets GridView::edit reach it on the
    // frozen view.
    bool editCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) { return edit(index, trigger, event); }
};

} // namespace

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new GroupedHeader(this));
    setVerticalHeader(new IndicatorHeader(this));
    configureBody(*this);
    setCornerButtonEnabled(false);

    frozen = new FrozenView(this);
    frozen->setHorizontalHeader(new GroupedHeader(frozen));
    configureBody(*frozen);
    frozen->horizontalHeader()->setSectionsMovable(false);
    frozen->verticalHeader()->hide();
    // The frozen view never takes focus, so the keyboard stays with the table and its current
    // cell.
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->setFrameShape(QFrame::NoFrame);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->hide();
    // The viewport sits below the frozen view, so the frozen columns are drawn over the table's
    // own.
    viewport()->stackUnder(frozen);

    menuButton = new QToolButton(this);
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setAutoRaise(true);
    menuButton->setFocusPolicy(Qt::NoFocus);
    menuButton->setToolTip(tr("Колонки"));

    // The two vertical scrollbars follow each other; setting a value that is already current emits
    // nothing, so the pair does not loop.
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(), &QScrollBar::setValue);
    // A frozen column resized in the table is resized in the frozen view too, and the overlay is
    // widened or narrowed to match.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (isFrozen(logical)) {
            frozen->horizontalHeader()->resizeSection(logical, size);
            placeOverlays();
        }
    });
    connect(frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                // Only the user's resizing of a shown frozen column goes back to the table;
                // hiding a section in the frozen view reports a size of 0 too.
                if (!mirroring && size > 0 && !frozen->horizontalHeader()->isSectionHidden(logical))
                    horizontalHeader()->resizeSection(logical, size);
            });
    // Moving a column can change which shown columns lead, and so which ones are frozen.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { syncFrozenColumns(); });
}

GroupedHeader* GridView::titles() const { return static_cast<GroupedHeader*>(horizontalHeader()); }
GroupedHeader* GridView::frozenTitles() const { return static_cast<GroupedHeader*>(frozen->horizontalHeader()); }
IndicatorHeader* GridView::indicator() const { return static_cast<IndicatorHeader*>(verticalHeader()); }

void GridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    frozen->setModel(model);
    // Must follow setModel, which gives the table a new selection model; sharing it keeps one
    // current cell across both views.
    frozen->setSelectionModel(selectionModel());
    syncFrozenColumns();
}

void GridView::setDelegates(QAbstractItemDelegate* main, QAbstractItemDelegate* forFrozen) {
    setItemDelegate(main);
    frozen->setItemDelegate(forFrozen);
}

void GridView::setFrozenCount(int count) {
    // A negative count is treated as 0.
    frozenColumns = std::max(0, count);
    syncFrozenColumns();
}

bool GridView::isFrozen(int logicalColumn) const {
    // Nothing counts as frozen while the frozen view is hidden.
    return frozen->isVisible() && logicalColumn >= 0 && !frozen->horizontalHeader()->isSectionHidden(logicalColumn);
}

int GridView::frozenWidth() const {
    if (frozenColumns == 0 || !model()) return 0;
    const QHeaderView* header = frozen->horizontalHeader();
    int width = 0;
    for (int logical = 0; logical < header->count(); ++logical)
        if (!header->isSectionHidden(logical)) width += header->sectionSize(logical);
    return width;
}

// Walks the table's columns in visual order, moving each one to the same visual place in the
// frozen view. Only the first frozenColumns shown columns are kept there. With a count of 2 and
// visual order 3 (hidden), 0, 5, 1, columns 0 and 5 stay frozen.
void GridView::syncFrozenColumns() {
    QHeaderView* mine = horizontalHeader();
    QHeaderView* theirs = frozen->horizontalHeader();
    // While this is set, the frozen header's resize signals are not sent back to the table; the
    // rollback clears it on every exit.
    const QScopedValueRollback guard(mirroring, true);
    int shown = 0;
    for (int visual = 0; visual < mine->count(); ++visual) {
        const int logical = mine->logicalIndex(visual);
        if (theirs->visualIndex(logical) != visual) theirs->moveSection(theirs->visualIndex(logical), visual);
        const bool keep = !mine->isSectionHidden(logical) && shown < frozenColumns;
        if (!mine->isSectionHidden(logical)) ++shown;
        theirs->setSectionHidden(logical, !keep);
        if (keep) theirs->resizeSection(logical, mine->sectionSize(logical));
    }
    // The frozen view hides when the count is 0 or when no column is shown.
    frozen->setVisible(frozenColumns > 0 && shown > 0);
    placeOverlays();
}

void GridView::setDefaultRowHeight(int height) {
    // Setting the default size reports every row as resized, even to the size it
    // has: over many rows that costs more than painting them, so only a change is set.
    for (QHeaderView* rows : {verticalHeader(), frozen->verticalHeader()})
        if (rows->defaultSectionSize() != height) rows->setDefaultSectionSize(height);
    // The minimum is only ever lowered, so a default below the current minimum is not clamped up.
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
}

void GridView::setRowHeightBoth(int row, int height) {
    verticalHeader()->resizeSection(row, height);
    frozen->verticalHeader()->resizeSection(row, height);
}

void GridView::setFrozenHole(const QRect& viewportRect) {
    hole = viewportRect;
    applyFrozenMask();
}

void GridView::applyFrozenMask() {
    if (!frozen) return;
    if (hole.isEmpty())
        frozen->clearMask();
    else
        frozen->setMask(QRegion(frozen->rect()) - QRegion(hole.translated(viewport()->pos() - frozen->pos())));
}

void GridView::setFlat(bool on) {
    titles()->setFlat(on);
    frozenTitles()->setFlat(on);
    indicator()->setFlat(on);
    // The grid is always drawn: flat mode uses solid lines, the other style dotted lines.
    setShowGrid(true);
    frozen->setShowGrid(true);
    setGridStyle(on ? Qt::SolidLine : Qt::DotLine);
    frozen->setGridStyle(gridStyle());
    viewport()->update();
}

void GridView::placeOverlays() {
    if (!frozen || !menuButton) return;   // still being built
    const int f = frameWidth();
    // The button fills the corner above the row indicator; with the indicator hidden it has zero
    // width and is hidden too.
    menuButton->setGeometry(f, f, verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                            horizontalHeader()->height());
    menuButton->setVisible(verticalHeader()->isVisible());
    menuButton->raise();
    frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The frozen view starts at the viewport's left, just inside the frame, and spans the header
    // height plus the viewport height, so its titles line up with the table's.
    frozen->setGeometry(viewport()->x(), f, frozenWidth(), viewport()->height() + horizontalHeader()->height());
    // The table's group headings begin where the frozen columns end, so no text is drawn under the
    // overlay.
    titles()->setCoveredWidth(frozen->isVisibleTo(this) ? frozenWidth() : 0);
    applyFrozenMask();
    emit viewportChanged();
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeOverlays();
}

void GridView::updateGeometries() {
    QTableView::updateGeometries();
    placeOverlays();
}

void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    emit viewportChanged();
}

// A column scrolled under the frozen ones is brought out to their right.
void GridView::keepClearOfFrozen(const QModelIndex& index) {
    if (!index.isValid() || isFrozen(index.column())) return;
    // If a cell's left edge lies under the frozen columns, the table scrolls back by the covered
    // amount. With a frozen width of 120 and a cell starting at 80, the value drops by 40 and the
    // cell starts at 120.
    const int left = visualRect(index).left();
    const int covered = frozenWidth();
    if (left < covered) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - covered);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    keepClearOfFrozen(next);
    return next;
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (isFrozen(index.column())) {
        // A frozen cell is always in sight horizontally: scroll the rows only.
        const int across = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
        return;
    }
    QTableView::scrollTo(index, hint);
    keepClearOfFrozen(index);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A frozen cell is edited where it is seen: in the frozen view.
    if (isFrozen(index.column()) && trigger != QAbstractItemView::AllEditTriggers)
        return static_cast<FrozenView*>(frozen)->editCell(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

} // namespace tav
