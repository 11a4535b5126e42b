// The data grid's searching, menus and keys.
#include "dataGrid.h"

#include "columnChooser.h"
#include "findDialog.h"
#include "gridSearch.h"
#include "gridView.h"
#include "searchPanel.h"
#include "titles.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace tav {

namespace {
constexpr qint64 kTypingPauseMs = 1500;   // a longer pause starts a new incremental search
}

// Model columns of the visible grid columns, in the grid's current order. Columns with no model
// column (a negative result) are left out.
std::vector<int> DataGrid::shownModelColumns() const {
    std::vector<int> shown;
    for (const auto& c : cols) {
        const int m = modelColumn(*c);
        if (m >= 0 && c->visible) shown.push_back(m);
    }
    return shown;
}

void DataGrid::setSearchPanelVisible(bool on) { search->setVisible(on); }
bool DataGrid::isSearchPanelVisible() const { return !search->isHidden(); }

// A named field is looked up by its upper-cased name in fieldColumns; an unknown name gives -1 and
// the search fails at once. Otherwise every visible column is searched for text contained anywhere
// in the cell.
bool DataGrid::findText(const QString& text, const QString& fieldName, bool forward) {
    if (!source) return false;
    std::vector<int> where = shownModelColumns();
    if (!fieldName.isEmpty()) where = {fieldColumns.value(fieldName.toUpper(), -1)};
    if (where.empty() || where.front() < 0) return false;
    const int current = table->currentIndex().row();
    // The search starts beside the current row, not on it; for example, with current row 4 it
    // starts at 5 going forward and at 3 going back. With no current row it starts at row 0.
    const int from = current < 0 ? 0 : current + (forward ? 1 : -1);
    const QModelIndex found = findCell(*proxy, {text, where, from, forward, true, TextMatch::Contains});
    goTo(found);
    return found.isValid();
}

FindDialog* DataGrid::showFindDialog() {
    // The dialog and its connection are made once. Each answer goes back to the dialog through
    // showFound, so its status line reflects the last search.
    if (!finder) {
        finder = new FindDialog(this);
        connect(finder, &FindDialog::findRequested, this,
                [this](const QString& text, const QString& field, bool forward) {
                    finder->showFound(findText(text, field, forward));
                });
    }
    // The column list is rebuilt on every call, so it follows the columns visible now. Columns
    // without a model column are left out, as findText would not search them.
    QStringList captions, fields;
    for (const auto& c : cols)
        if (c->visible && modelColumn(*c) >= 0) {
            // A column under a group title shows every level of its title joined by " / ".
            captions << titleLevels(titleOf(*c)).join(QStringLiteral(" / "));
            fields << c->fieldName;
        }
    finder->setColumns(captions, fields, selectedField());
    finder->show();
    finder->raise();
    return finder;
}

QMenu* DataGrid::showColumnMenu() {
    QMenu* menu = makeColumnMenu(*this, this);
    const QToolButton* button = table->columnMenuButton();
    // The menu opens at the button's bottom-left corner, just under it.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}

// A right click on a cell first makes that cell current. A column's own menu wins over the grid's,
// and with neither menu nothing is shown. popupMenuAboutToShow is emitted before the menu opens.
void DataGrid::showContextMenu(QTableView* where, const QPoint& pos) {
    const QModelIndex cell = where->indexAt(pos);
    if (cell.isValid()) goTo(cell);
    QMenu* menu = popup;
    if (cell.isValid())
        if (const GridColumn* c = paint.columnByModel.at(size_t(cell.column())); c && c->popupMenu) menu = c->popupMenu;
    if (!menu) return;
    emit popupMenuAboutToShow(menu);
    menu->popup(where->viewport()->mapToGlobal(pos));
}

// Both wrappers get the same inner delegate, so the frozen part and the scrolling part draw and
// edit values alike.
void DataGrid::setDelegate(QAbstractItemDelegate* delegate) {
    mainDelegate->setInner(delegate);
    frozenDelegate->setInner(delegate);
    repaintRows();
}

QAbstractItemDelegate* DataGrid::delegate() const { return mainDelegate->inner(); }

// Presses and releases on either view's titles are tracked for column dragging. A press on either
// view's cells records whether it hit the current cell. Keys are handled only while no cell editor
// is open. Events this filter does not consume go on to their target.
bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (press && std::find(titleViewports.begin(), titleViewports.end(), watched) != titleViewports.end()) {
        trackTitleDrag(event);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress &&
        std::find(cellViewports.begin(), cellViewports.end(), watched) != cellViewports.end()) {
        // A cell viewport's parent widget is its view, which maps the press to a cell.
        const auto* view = static_cast<const QAbstractItemView*>(static_cast<QWidget*>(watched)->parentWidget());
        const QModelIndex at = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        pressOnCurrent = at.isValid() && at == table->currentIndex();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || table->isEditing())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape is consumed only when a pending row was cancelled; otherwise it goes on to the view.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && cancelPending()) return true;
    if (key->modifiers() == Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_Down:
            // With the detail panel disabled, Ctrl+Down and Ctrl+Up are not consumed here, and
            // since Ctrl is held they skip the search below as well.
            if (!detailEnabled) break;
            setRowDetailVisible(true);
            return true;
        case Qt::Key_Up:
            if (!detailEnabled) break;
            setRowDetailVisible(false);
            return true;
        case Qt::Key_F:
            showFindDialog();
            return true;
        default: break;
        }
    }
    // Only keys without Ctrl, Alt or Meta reach the search, and only when typing would not open
    // the current cell's editor.
    if (incremental && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !typingEdits())
        if (incrementalKey(key->text())) return true;
    // Any unconsumed key other than Backspace, such as an arrow key, clears the typed text, so the
    // next letter starts a new search.
    if (key->key() != Qt::Key_Backspace) typedSoFar.clear();
    return QWidget::eventFilter(watched, event);
}

// Whether typing goes into the current cell (its editor opens with what was
// typed) rather than into the incremental search.
bool DataGrid::typingEdits() const {
    // The read-only list is indexed by model column; a column beyond its end counts as read-only,
    // so typing searches there.
    if (searchFirst) return false;
    const QModelIndex current = table->currentIndex();
    if (!current.isValid() || !(current.flags() & Qt::ItemIsEditable)) return false;
    const size_t column = size_t(current.column());
    return column < paint.readOnlyByModel.size() && !paint.readOnlyByModel[column];
}

void DataGrid::setEditOnDoubleClick(bool on) {
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(table), static_cast<QAbstractItemView*>(table->frozenView())})
        v->setEditTriggers(on ? v->editTriggers() | QAbstractItemView::DoubleClicked
                              : v->editTriggers() & ~QAbstractItemView::DoubleClicked);
}

// Typing moves to the first row, from the current one on, whose text in the
// current column begins with what was typed; a letter that finds nothing is dropped.
bool DataGrid::incrementalKey(const QString& typed) {
    // Returns true when the key is consumed. A printable key that finds nothing is consumed as
    // well, and the text typed so far stays as it was.
    const QModelIndex current = table->currentIndex();
    if (!current.isValid()) return false;
    // Backspace shortens the typed text without moving. With nothing to shorten, the key is not
    // consumed.
    if (typed == QStringLiteral("\b")) {
        if (typedSoFar.isEmpty()) return false;
        typedSoFar.chop(1);
        return true;
    }
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    // A pause longer than kTypingPauseMs starts afresh. For example, type "a", wait two seconds,
    // then "b": the search is for "b", not "ab".
    if (!sinceTyped.isValid() || sinceTyped.elapsed() > kTypingPauseMs) typedSoFar.clear();
    sinceTyped.restart();
    const QString wanted = typedSoFar + typed;
    const QModelIndex found =
        findCell(*proxy, {wanted, {current.column()}, current.row(), true, true, TextMatch::Prefix});
    if (found.isValid()) {
        typedSoFar = wanted;
        goTo(found);
    }
    return true;
}

} // namespace tav
