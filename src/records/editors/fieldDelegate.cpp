/*
 * Draws and edits dataset cells by pairing each model index with its field definition and grid
 * column, then choosing from them the shown text, the painting and the editor. An index whose
 * field is not in the dataset, or has no column, gets plain QStyledItemDelegate behaviour. Check
 * boxes are painted and toggled here without any editor; other cells get factory editors, and
 * those that commit at once write through setModelData on each change. An editor property holds
 * the last value read or written, so an untouched editor never calls setData.
 */
#include "fieldDelegate.h"

#include "dataset.h"
#include "datasetModel.h"
#include "fieldEditors.h"
#include "gridColumn.h"
#include "recordGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tav {

namespace {

QVariant rawValue(const QModelIndex& index) { return index.data(int(DatasetModel::Role::Value)); }

// A lookup's editor deals in the key of the chosen source row, not its name.
int editorRole(const FieldDef& field) {
    return field.isLookup() ? int(DatasetModel::Role::LookupKey) : int(Qt::EditRole);
}

QString firstLine(const QString& text) {
    const qsizetype end = text.indexOf(u'\n');
    // A memo without a line break shows whole; trimming also drops the carriage return of a CRLF
    // line.
    return (end < 0 ? text : text.left(end)).trimmed();
}

} // namespace

FieldDelegate::FieldDelegate(RecordGrid& recordGrid, QObject* parent) : QStyledItemDelegate(parent), grid(recordGrid) {}

FieldDelegate::Cell FieldDelegate::cellAt(const QModelIndex& index) const {
    const QString name = index.data(int(DatasetModel::Role::Field)).toString();
    const Dataset* data = grid.dataset();
    // The field is found by the name in the model's Field role; a grid without a dataset or an
    // unknown name yields an empty Cell, and a null column from grid.column is caught by the same
    // bool check.
    const int at = data ? data->fieldIndex(name) : -1;
    if (at < 0) return {};
    return {&data->fields().at(at), grid.column(name)};
}

bool FieldDelegate::isReadOnly(const Cell& cell) {
    // Any one of the column's flag, the field's flag or a calculated field makes the cell
    // read-only.
    return cell.column->readOnly || cell.field->readOnly || cell.field->calculated;
}

bool FieldDelegate::isCheckBox(const Cell& cell) const {
    return cell && editorKindFor(*cell.field, *cell.column) == EditorKind::CheckBox;
}

QString FieldDelegate::shownText(const QModelIndex& index) const {
    const Cell cell = cellAt(index);
    const QString display = index.data(Qt::DisplayRole).toString();
    if (!cell) return display;
    if (!cell.column->keyList.isEmpty()) {
        // Key lists map the raw value, not the display text, to a pick text; a null value shows
        // empty.
        const QVariant value = rawValue(index);
        return value.isNull() ? QString() : cell.column->pickTextFor(value.toString());
    }
    if (cell.field->kind == FieldKind::Memo) return firstLine(display);
    // A flag shows no text because paint draws a check mark in its place.
    if (isCheckBox(cell)) return {};
    return display;
}

QString FieldDelegate::cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Cell cell = cellAt(index);
    if (isCheckBox(cell)) return {};
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // A memo's whole text differs from its shown first line whenever it has more lines, so it
    // counts as cut without any measuring.
    const QString whole = cell && cell.field->kind == FieldKind::Memo ? index.data(Qt::DisplayRole).toString().trimmed()
                                                                       : item.text;
    if (whole.isEmpty()) return {};
    if (whole != item.text) return whole;
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    // Otherwise the text is measured against the text rectangle less the margin on both sides:
    // with a focus margin metric of 2 the margin is 3, so a 100 px rectangle leaves 94 px and a 95
    // px text is cut.
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget).width() - 2 * margin;
    return QFontMetrics(item.font).horizontalAdvance(item.text) > room ? whole : QString();
}

bool FieldDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    if (event && view && event->type() == QEvent::ToolTip) {
        const QString whole = cutText(option, index);
        if (!whole.isEmpty()) {
            // As rich text the tip wraps its lines instead of running off the screen.
            const QString tip = QStringLiteral("<p>%1</p>").arg(whole.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
            QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void FieldDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only items with display text get the delegate's text, so painting, size hints and cutText
    // all go through shownText.
    if (option->features & QStyleOptionViewItem::HasDisplay) option->text = shownText(index);
}

void FieldDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Cell cell = cellAt(index);
    if (!isCheckBox(cell)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, item.widget);
    QStyleOptionViewItem check = item;
    const QSize box(style->pixelMetric(QStyle::PM_IndicatorWidth, &item, item.widget),
                    style->pixelMetric(QStyle::PM_IndicatorHeight, &item, item.widget));
    check.rect = QStyle::alignedRect(item.direction, Qt::AlignCenter, box, item.rect);
    // The focus state is dropped from the indicator, and On or Off comes from the raw value, so
    // the mark follows the stored flag.
    check.state = (item.state & ~QStyle::State_HasFocus) |
                  (rawValue(index).toBool() ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, item.widget);
}

// A check box changes only by a deliberate act on the current cell: a click
// that starts on it (not the click that makes it current) or Space.
bool FieldDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    const Cell cell = cellAt(index);
    const bool editable = (index.flags() & Qt::ItemIsEditable) && cell && !isReadOnly(cell);
    if (!isCheckBox(cell) || !editable) return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release must fall inside the cell, and pressedOnCurrentCell excludes the click that
        // only made the cell current.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()) &&
                 grid.pressedOnCurrentCell();
        break;
    }
    case QEvent::KeyPress:
        // Other keys open no editor on a check box: they do nothing to it.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) return !static_cast<QKeyEvent*>(event)->text().isEmpty();
        toggle = true;
        break;
    case QEvent::MouseButtonDblClick: return true;   // one click toggles; the second must not undo it
    default: return false;
    }
    if (!toggle) return false;
    const bool checked = !rawValue(index).toBool();
    // A boolean field takes true or false; any other flag field takes 1 or 0.
    const QVariant value = cell.field->kind == FieldKind::Boolean ? QVariant(checked) : QVariant(checked ? 1 : 0);
    model->setData(index, value, Qt::EditRole);
    return true;
}

QWidget* FieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const Cell cell = cellAt(index);
    if (!cell) return QStyledItemDelegate::createEditor(parent, option, index);
    EditorOptions options;
    options.readOnly = isReadOnly(cell);
    // A persistent index keeps the target of the edit button and the auto-commit right while rows
    // move, and becomes invalid once its row is gone.
    const QPersistentModelIndex at(index);
    options.onEditButton = [this, at](QWidget* editor) { runEditButton(editor, at); };
    QWidget* editor = tav::createEditor(*cell.field, *cell.column, parent, options);
    // Editors that commit at once write each change straight to the model, skipped once the row
    // has vanished.
    if (commitsAtOnce(editorKindFor(*cell.field, *cell.column)))
        onEditorEdited(editor, editor, [this, editor, at] {
            if (at.isValid()) setModelData(editor, const_cast<QAbstractItemModel*>(at.model()), at);
        });
    return editor;
}

// The handler edits the dataset itself (the field editor does), so what was
// typed goes in first and the editor shows what the handler left.
void FieldDelegate::runEditButton(QWidget* editor, const QPersistentModelIndex& index) const {
    const Cell cell = cellAt(index);
    if (!index.isValid() || !cell) return;
    setModelData(editor, const_cast<QAbstractItemModel*>(index.model()), index);
    grid.runEditButton(*cell.column);
    // The handler may remove the row, hence the second check before the editor reloads.
    if (index.isValid()) setEditorData(editor, index);
}

// The editor remembers the value it was given as it reads it back, so leaving
// a cell untouched never edits the row (a date-time without its seconds, say).
static const char* const shownValue = "tavShownValue";

void FieldDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const Cell cell = cellAt(index);
    if (!cell) return QStyledItemDelegate::setEditorData(editor, index);
    setEditorValue(editor, *cell.field, *cell.column, index.data(editorRole(*cell.field)));
    // The value is stored as editorValue returns it, not as the model held it, so an untouched
    // editor compares equal in setModelData.
    editor->setProperty(shownValue, editorValue(editor, *cell.field, *cell.column));
}

void FieldDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const Cell cell = cellAt(index);
    if (!cell) return QStyledItemDelegate::setModelData(editor, model, index);
    if (isReadOnly(cell)) return;
    const QVariant value = editorValue(editor, *cell.field, *cell.column);
    // Nullness is compared as well, because a null and a non-null QVariant can compare equal; only
    // a real change reaches setData.
    if (value == editor->property(shownValue) && value.isNull() == editor->property(shownValue).isNull()) return;
    // The remembered value moves only when setData succeeds, so a refused edit is tried again on
    // the next commit.
    if (model->setData(index, value, editorRole(*cell.field))) editor->setProperty(shownValue, value);
}

} // namespace tav
