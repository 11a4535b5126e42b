#pragma once
// The table of a data grid: grouped titles, the indicator column with its
// column-menu button in the corner, and leading columns frozen against
// horizontal scrolling by a second view laid over the left part that shares
// the model, the selection and the vertical scrolling.
#include <QTableView>

class QToolButton;

namespace tav {

class GroupedHeader;
class IndicatorHeader;

class GridView final : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    GroupedHeader* titles() const;
    GroupedHeader* frozenTitles() const;
    IndicatorHeader* indicator() const;
    QTableView* frozenView() const { return frozen; }
    QToolButton* columnMenuButton() const { return menuButton; }

    void setModel(QAbstractItemModel* model) override;
    void setDelegates(QAbstractItemDelegate* main, QAbstractItemDelegate* forFrozen);

    void setFrozenCount(int count);
    int frozenCount() const { return frozenColumns; }
    // The pixels the frozen columns cover at the viewport's left edge.
    int frozenWidth() const;
    bool isFrozen(int logicalColumn) const;
    // Mirrors the order, visibility and widths of the columns into the frozen view.
    void syncFrozenColumns();

    // Row heights, kept equal in both views.
    void setDefaultRowHeight(int height);
    void setRowHeightBoth(int row, int height);
    // A part of the viewport that the frozen view leaves uncovered (the open
    // detail panel); empty: none.
    void setFrozenHole(const QRect& viewportRect);
    void setFlat(bool on);

    bool isEditing() const { return state() == EditingState; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // The viewport moved, scrolled or changed size: overlays follow.
    void viewportChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void placeOverlays();
    void applyFrozenMask();
    void keepClearOfFrozen(const QModelIndex& index);

    QTableView* frozen = nullptr;       // child of this view
    QToolButton* menuButton = nullptr;  // child of this view
    int frozenColumns = 0;
    QRect hole;
    bool mirroring = false;   // the frozen view is being matched to this one
};

} // namespace tav
