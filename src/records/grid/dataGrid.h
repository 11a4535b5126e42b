#pragma once
// The data grid of the record windows: the rows of a dataset (or of any item
// model) under grouped titles, with local multi-column sorting, frozen leading
// columns, a footer row, incremental search, a search panel and a find dialog,
// a column menu, cell colouring by a hook, in-place editing through a chosen
// delegate, a detail panel that opens under the current row, and column
// layouts for the settings store. The grid never runs SQL and never shows a
// message: failures leave through failed().
#include "gridColumn.h"
#include "footerValues.h"
#include "gridDelegate.h"
#include "sortProxy.h"

#include "columnLayout.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QTableView;

namespace tav {

class Dataset;
class DatasetModel;
struct FieldDef;
class FindDialog;
class FooterBar;
class GridView;
class RowDetail;
class SearchPanel;

class DataGrid final : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // --- Rows ---------------------------------------------------------------
    // Shows a dataset through a model of the grid's own; the current rows of
    // the grid and of the dataset follow each other.
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return data; }
    // Shows any model whose header answers the field name for Qt::UserRole + 1.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const { return source; }
    GridSortProxy* sortModel() const { return proxy; }
    QTableView* view() const;           // the table (scrolling part)
    QTableView* frozenView() const;     // the frozen columns laid over it

    // --- Columns ------------------------------------------------------------
    // The window's columns, in order; without them the grid shows every field.
    void setColumns(std::vector<GridColumn> columns);
    int columnCount() const { return int(cols.size()); }
    GridColumn& columnAt(int viewColumn);            // in the current order
    const GridColumn& columnAt(int viewColumn) const;
    GridColumn* column(const QString& fieldName);    // null when the grid has none
    // After changing columns through columnAt() or column(): show the changes.
    void applyColumns();
    // Widens the columns whose titles would be cut short (a group's title
    // counts for a column that holds it alone).
    void fitColumnsToTitles();
    void setColumnVisible(const QString& fieldName, bool visible);
    // The caption a column shows: its own, else its field's label.
    QString titleOf(const GridColumn& column) const;
    const FieldDef* fieldOf(const GridColumn& column) const;
    // The title-and-explanation rule over every column's caption.
    void applyTitleHints();
    // Called for each title when columns are applied; the font starts bold
    // for a column with titleBold. Without a hook, required fields are bold.
    void setTitleParams(std::function<void(const GridColumn&, QFont&)> hook);
    bool hasTitleParams() const { return bool(titleParams); }

    // --- Look ---------------------------------------------------------------
    void setFrozenColumns(int count);
    int frozenColumns() const;
    void setFlatLines(bool on);
    bool flatLines() const { return flat; }
    void setRowHighlight(bool on);
    void setCellParams(std::function<void(const CellContext&, QColor& background, QFont& font)> hook);
    void setCellParams(CellParams hook);   // with the text colour as well
    bool hasCellParams() const { return bool(paint.cellParams); }
    // Whether a filter row is shown; the cell hook learns it.
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const { return paint.filterRowVisible; }
    // The footer texts by field; empty without a footer there.
    QString footerText(const QString& fieldName) const;

    // --- Current cell -------------------------------------------------------
    int currentRow() const;             // of the source model, -1: none
    void setCurrentRow(int sourceRow);
    QString selectedField() const;
    void setSelectedField(const QString& fieldName);
    QRect currentCellRect() const;      // in global coordinates
    // The place of a row among the rows as shown (after a sort) and the row
    // at a place; -1 when there is none.
    int shownPosition(int sourceRow) const;
    int rowAtPosition(int position) const;

    // --- Editing ------------------------------------------------------------
    // Writes what the open cell editor holds into its row, as leaving the
    // cell does, and closes the editor. A value the row refuses leaves the
    // editor open with the text: false, and `refusal` says why.
    bool commitEdit(QString& refusal);
    // Closes the open cell editor, dropping what it holds.
    void cancelEdit();
    bool hasOpenEditor() const;
    // A double click edits the cell in place (when no record editor dialog
    // answers the double click instead).
    void setEditOnDoubleClick(bool on);
    // Whether the last mouse press on the cells fell on the cell that was
    // current already: a click changes a value only there, never on the way
    // to another cell.
    bool pressedOnCurrentCell() const { return pressOnCurrent; }

    // --- Sorting ------------------------------------------------------------
    struct FieldSort {
        QString field;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const FieldSort&) const = default;
    };
    void sortBy(const std::vector<FieldSort>& keys);
    std::vector<FieldSort> sortKeys() const;
    void setTitleSorting(bool on) { titleSorting = on; }

    // --- Searching ----------------------------------------------------------
    // Typing into a cell that can be edited starts its editor with what was
    // typed; elsewhere (a read-only cell, or everywhere when the grid prefers
    // searching) typing moves to the next row whose text begins with it.
    void setIncrementalSearch(bool on) { incremental = on; }
    void setSearchBeforeTyping(bool on) { searchFirst = on; }
    void setSearchPanelVisible(bool on);
    bool isSearchPanelVisible() const;
    // Moves to the next row (after the current one) holding the text; empty
    // field: any shown column. Returns whether it found one.
    bool findText(const QString& text, const QString& fieldName = {}, bool forward = true);
    FindDialog* showFindDialog();
    QMenu* showColumnMenu();

    // --- Menus and editing --------------------------------------------------
    void setPopupMenu(QMenu* menu) { popup = menu; }
    QMenu* popupMenu() const { return popup; }
    // The delegate that draws and edits values in both parts of the table.
    void setDelegate(QAbstractItemDelegate* delegate);
    QAbstractItemDelegate* delegate() const;

    // --- Row detail panel ---------------------------------------------------
    QWidget* rowDetailPanel() const;
    void setRowDetailHeight(int height);
    int rowDetailHeight() const;
    void setRowDetailResizable(bool on);
    // Marks the indicator with "+"/"−" and lets Ctrl+Down / Ctrl+Up work.
    void setRowDetailEnabled(bool on);
    bool isRowDetailEnabled() const { return detailEnabled; }
    void setRowDetailVisible(bool visible);
    bool isRowDetailVisible() const;
    // Asked before the panel opens for a row; false keeps it closed.
    std::function<bool()> beforeRowDetailShown;

    // --- Layout -------------------------------------------------------------
    std::vector<LayoutColumn> columnLayout() const;
    void applyColumnLayout(const std::vector<LayoutColumn>& layout, LayoutFields fields);

signals:
    void doubleClicked();
    void columnMoved();
    void columnResized();
    void columnVisibilityChanged();
    void currentRowChanged(int sourceRow);
    void rowDetailShown();
    void rowDetailHidden();
    void popupMenuAboutToShow(QMenu* menu);
    void failed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showModel(QAbstractItemModel* model);
    void connectModel();
    void defaultColumns();
    void rebuildFieldColumns();
    int modelColumn(const GridColumn& column) const;
    void rebuildTitles();
    void rebuildPaintState();
    void rebuildFooters();
    void recomputeFooters();
    void followCurrentInFooters();
    void viewCurrentChanged(const QModelIndex& current);
    void datasetCurrentChanged(int row);
    void followWithDetail();
    void openDetailAt(int viewRow);
    void headerClicked(int logical);
    void headerMoved();
    void headerResized(int logical, int newSize);
    void trackTitleDrag(const QEvent* event);
    void showContextMenu(QTableView* where, const QPoint& pos);
    bool cancelPending();
    bool incrementalKey(const QString& typed);
    bool typingEdits() const;
    void goTo(const QModelIndex& proxyIndex);
    int columnForCurrent() const;
    std::vector<int> shownModelColumns() const;
    void repaintRows();

    Dataset* data = nullptr;
    std::unique_ptr<DatasetModel> ownModel;
    QAbstractItemModel* source = nullptr;
    GridSortProxy* proxy = nullptr;     // child
    GridView* table = nullptr;          // child
    FooterBar* footer = nullptr;        // child
    SearchPanel* search = nullptr;      // child
    RowDetail* detail = nullptr;        // child of the table
    GridDelegate* mainDelegate = nullptr;     // child
    GridDelegate* frozenDelegate = nullptr;   // child
    FindDialog* finder = nullptr;       // child window, made on first use
    QPointer<QMenu> popup;              // the window's

    std::vector<std::unique_ptr<GridColumn>> cols;   // in the current order
    bool windowColumns = false;         // set by the window, not made from the fields
    QHash<QString, int> fieldColumns;   // field name -> model column
    std::vector<FooterRule> footers;
    std::function<void(const GridColumn&, QFont&)> titleParams;
    CellPaintState paint;

    bool flat = true;
    bool titleSorting = true;
    bool incremental = true;
    bool searchFirst = false;
    bool pressOnCurrent = false;
    bool detailEnabled = false;
    bool applying = false;              // the grid itself moves or resizes columns
    bool syncing = false;               // the current rows are being matched
    std::vector<const QObject*> titleViewports;   // of both views' titles, compared only
    std::vector<const QObject*> cellViewports;    // of both views' cells, compared only
    bool titleDrag = false;             // a mouse button is down on the titles
    bool resizedInDrag = false;         // a column was resized during that press
    std::optional<QString>* editRefusal = nullptr;   // set while the grid itself commits an editor
    QString typedSoFar;
    QElapsedTimer sinceTyped;
};

} // namespace tav
