/*
 * Wraps the delegate the window chose. It paints each cell's background, font and text colour from
 * the grid's hook and its row highlight, then hands the value's drawing and editing to that inner
 * delegate, or to the styled base when there is none. The rectangle and alignment of each option
 * passed on come from cellOption. Each editor made here is recorded, so that signals from an inner
 * delegate shared by two views reach only the view that opened that editor.
 */
#include "gridDelegate.h"

#include <QFocusEvent>
#include <QPainter>
#include <QSortFilterProxyModel>

namespace tav {

// Keeps a reference to the grid's paint state, not a copy, so the grid's later updates are read
// while painting; the state must outlive this delegate.
GridDelegate::GridDelegate(const CellPaintState& paintState, QObject* parent)
    : QStyledItemDelegate(parent), state(paintState) {}

void GridDelegate::setInner(QAbstractItemDelegate* delegate) {
    // The old connections are dropped first, so a replaced inner delegate no longer speaks through
    // this one, and setting the same delegate twice does not double its signals.
    for (const auto& c : innerConnections) disconnect(c);
    innerConnections.clear();
    innerDelegate = delegate;
    if (!delegate) return;
    // Only editors this delegate created are passed on; the other view's wrapper passes on its
    // own.
    innerConnections << connect(delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
        if (owns(editor)) emit commitData(editor);
    });
    innerConnections << connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                                [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                                    if (owns(editor)) emit closeEditor(editor, hint);
                                });
    // Size hint changes concern every view, so they are forwarded without any filter.
    innerConnections << connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this,
                                &QAbstractItemDelegate::sizeHintChanged);
}

// The cell's rectangle without the detail panel under it, and its alignment.
QStyleOptionViewItem GridDelegate::cellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // On the row carrying the detail panel, the cell keeps only a plain row's height at its top;
    // the panel takes the rest.
    if (index.row() == state.detailRow) opt.rect.setHeight(state.rowHeight);
    const size_t column = size_t(index.column());
    // Columns beyond the alignment table keep the option's own alignment.
    if (column < state.alignmentByModel.size()) opt.displayAlignment = state.alignmentByModel[column];
    return opt;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Nothing is filled here, so the frozen view's drawing over this column is not overdrawn.
    if (coveredColumn && coveredColumn(index.column())) return;
    QStyleOptionViewItem opt = cellOption(option, index);
    QColor background = opt.palette.color(QPalette::Base);
    QColor text = opt.palette.color(QPalette::Text);
    QFont font = opt.font;
    const size_t column = size_t(index.column());
    const GridColumn* gridColumn = column < state.columnByModel.size() ? state.columnByModel[column] : nullptr;
    // The hook gets the source row, which identifies the record, and the 1-based shown position.
    // After a sort, view row 0 may map to source row 7 while its recordNumber is still 1.
    if (state.cellParams && gridColumn && state.grid) {
        // The record numbers follow the rows as shown, so the stripes alternate after a sort too.
        const int row = state.proxy ? state.proxy->mapToSource(index).row() : index.row();
        state.cellParams({*state.grid, row, index.row() + 1, *gridColumn, bool(state.readOnlyByModel[column]),
                          state.filterRowVisible},
                         background, font, text);
    }
    // The current row's highlight wins over any background the hook chose.
    if (state.rowHighlight && index.row() == state.currentRow) background = state.highlight;
    painter->fillRect(opt.rect, background);
    opt.font = font;
    // The palette is replaced only when the hook changed the text colour, which avoids copying it
    // for plain cells.
    if (text != opt.palette.color(QPalette::Text)) opt.palette = paletteWithText(opt.palette, text);
    if (innerDelegate)
        innerDelegate->paint(painter, opt, index);
    else
        QStyledItemDelegate::paint(painter, opt, index);
}

const QPalette& GridDelegate::paletteWithText(const QPalette& base, const QColor& text) const {
    // The cached palettes are valid for one base palette only; a base with a different cache key
    // throws them all away.
    if (base.cacheKey() != textPalettesBase) {
        textPalettes.clear();
        textPalettesBase = base.cacheKey();
    }
    auto made = textPalettes.find(text.rgba());
    if (made == textPalettes.end()) {
        QPalette palette = base;
        palette.setColor(QPalette::Text, text);
        // The returned reference points into the hash and is only meant to be used until the next
        // call.
        made = textPalettes.insert(text.rgba(), palette);
    }
    // The colour group is set on every use, so a cached copy draws in the group (active, inactive)
    // that the base is in now.
    made->setCurrentColorGroup(base.currentColorGroup());
    return *made;
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return innerDelegate ? innerDelegate->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // The editor is placed in the row's own part of the cell, not over the detail panel.
    const QStyleOptionViewItem opt = cellOption(option, index);
    QWidget* editor = innerDelegate ? innerDelegate->createEditor(parent, opt, index)
                                    : QStyledItemDelegate::createEditor(parent, opt, index);
    if (editor) {
        editors.insert(editor);
        // An editor deleted without destroyEditor still leaves the set, so owns never matches a
        // dead pointer.
        connect(editor, &QObject::destroyed, this, [this, editor] { editors.remove(editor); });
    }
    return editor;
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Removed before destruction, so a commit or close signal arriving while the editor is
    // destroyed is no longer forwarded.
    editors.remove(editor);
    innerDelegate ? innerDelegate->destroyEditor(editor, index) : QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    innerDelegate ? innerDelegate->setEditorData(editor, index) : QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    innerDelegate ? innerDelegate->setModelData(editor, model, index)
                  : QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const QStyleOptionViewItem opt = cellOption(option, index);
    innerDelegate ? innerDelegate->updateEditorGeometry(editor, opt, index)
                  : QStyledItemDelegate::updateEditorGeometry(editor, opt, index);
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    // Tooltips use the option unchanged; only painting and editing need the cut rectangle.
    return innerDelegate ? innerDelegate->helpEvent(event, view, option, index)
                         : QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    const QStyleOptionViewItem opt = cellOption(option, index);
    // Mouse and key events on a cell are tested against the same cut rectangle the cell was
    // painted in.
    if (!innerDelegate) return QStyledItemDelegate::editorEvent(event, model, opt, index);
    // editorEvent is protected in the delegates; QAbstractItemDelegate declares it public.
    return static_cast<QAbstractItemDelegate*>(innerDelegate.data())->editorEvent(event, model, opt, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    // Another window taking the focus (a message about the value, a question)
    // neither commits nor closes the editor: what was typed stays in sight.
    if (event->type() == QEvent::FocusOut &&
        static_cast<const QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
        return false;
    // The view installs its own delegate on each editor: the Enter, Tab,
    // Escape and focus handling belongs to the delegate that made the editor.
    if (innerDelegate) return static_cast<QObject*>(innerDelegate.data())->eventFilter(object, event);
    // Without an inner delegate, the base class handles the editor's keys and focus.
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace tav
