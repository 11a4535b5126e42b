#pragma once
// The grid's own delegate: paints a cell's background, font and text colour
// from the grid's cell hook and its row highlighting, keeps a cell to its row
// when a detail panel opens beneath it, and hands the drawing and editing of
// the value to the delegate the window chose (a plain styled one until then).
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QSortFilterProxyModel;

namespace tav {

class DataGrid;
struct GridColumn;

// What the cell hook learns of the cell being drawn.
struct CellContext {
    const DataGrid& grid;
    int row;                  // of the dataset (the source model), 0-based
    int recordNumber;         // the place among the rows as shown, from 1: the first record is odd
    const GridColumn& column;
    bool readOnly;            // the column is read-only or its field calculated
    bool filterRowVisible;
};

using CellParams = std::function<void(const CellContext&, QColor& background, QFont& font, QColor& text)>;

// What the delegates read while painting; the grid keeps it current, so the
// painting path only compares and assigns.
struct CellPaintState {
    const DataGrid* grid = nullptr;
    const QSortFilterProxyModel* proxy = nullptr;
    std::vector<const GridColumn*> columnByModel;   // null for a column the grid does not show
    std::vector<char> readOnlyByModel;
    std::vector<Qt::Alignment> alignmentByModel;
    CellParams cellParams;
    bool filterRowVisible = false;
    bool rowHighlight = true;
    QColor highlight;          // background of the current row's other cells
    int currentRow = -1;       // of the view
    int detailRow = -1;        // of the view; the row that carries the open detail panel
    int rowHeight = 0;         // the height of a row without a panel
};

class GridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(const CellPaintState& state, QObject* parent);

    // The delegate that draws and edits the values; null: this one does.
    void setInner(QAbstractItemDelegate* delegate);
    QAbstractItemDelegate* inner() const { return innerDelegate; }
    // The cell editor this delegate has open, or null.
    QWidget* openEditor() const { return editors.isEmpty() ? nullptr : *editors.cbegin(); }

    // Columns whose cells another view draws on top of this one's (the frozen
    // columns over the table's own): this delegate leaves them unpainted.
    void setCoveredColumns(std::function<bool(int column)> covered) { coveredColumn = std::move(covered); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    bool owns(QWidget* editor) const { return editors.contains(editor); }
    const QPalette& paletteWithText(const QPalette& base, const QColor& text) const;

    const CellPaintState& state;
    std::function<bool(int column)> coveredColumn;
    QPointer<QAbstractItemDelegate> innerDelegate;
    QList<QMetaObject::Connection> innerConnections;
    // Editors this delegate made: the inner delegate may serve two views (the
    // frozen columns and the rest), and each view hears only of its own.
    mutable QSet<QWidget*> editors;
    // The view's palette with each text colour a hook gave, made once: setting
    // a colour copies every brush of the palette, which over a screen of cells
    // costs more than the hook.
    mutable qint64 textPalettesBase = 0;   // the cache key of the palette they were made from
    mutable QHash<QRgb, QPalette> textPalettes;
};

} // namespace tav
