#include "recordEditor.h"

#include "captionParts.h"
#include "dataset.h"
#include "error.h"
#include "fieldEditors.h"
#include "gridColumn.h"
#include "recordGrid.h"
#include "recordNavigator.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tav {

namespace {

// The dialog as designed, in pixels of its client area.
constexpr QSize designSize{504, 201};
constexpr int labelLeft = 10, labelWidth = 110, labelHeight = 24;
constexpr int editorLeft = 124, editorMargin = 130;   // editor width = client width - margin
constexpr int firstTop = 10, rowGap = 4, roomBelowRows = 100;
// Bottom bar: buttons 25 high, 36 above the bottom; lefts measured from the right edge.
constexpr int barHeight = 25, barFromBottom = 36, buttonWidth = 75;
constexpr int navigatorLeft = 13, navigatorWidth = 240;
constexpr int okFromRight = 245, applyFromRight = 164, cancelFromRight = 83;
constexpr int pagesAboveBar = 8;

int editorHeight(const QWidget* editor) {
    // A memo shows a few lines; other editors are one line high.
    if (qobject_cast<const QPlainTextEdit*>(editor)) return 4 * editor->fontMetrics().lineSpacing() + 8;
    return editor->sizeHint().height();
}

} // namespace

TkfEditDialog::TkfEditDialog(RecordGrid& grid, QWidget* parent)
    : QDialog(parent),
      fGrid(grid),
      data(*grid.dataset()),
      pages(new QTabWidget(this)),
      navigatorBar(new RecordNavigator(*grid.dataset(), this)),
      ok(new QPushButton(QStringLiteral("Ok"), this)),
      apply(new QPushButton(QStringLiteral("Применить"), this)),
      cancel(new QPushButton(QStringLiteral("Отмена"), this)),
      showError([this](const QString& text) { QMessageBox::critical(this, QString(), text); }) {
    setWindowTitle(QStringLiteral("Редактор"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(designSize);
    // It may not become narrower than it opens (the designed width with its frame).
    setMinimumWidth(designSize.width());

    auto* mainPage = new QWidget;
    mainPage->setObjectName(QStringLiteral("TabSheet1"));
    pages->addTab(mainPage, QStringLiteral("Основные сведения"));
    nextTop.insert(mainPage, firstTop);

    ok->setDefault(true);
    cancel->setToolTip(QStringLiteral("Отменить изменения"));
    auto* postAction = new QAction(QStringLiteral("Ok"), this);
    postAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(postAction);
    connect(postAction, &QAction::triggered, this, [this] {
        if (ok->isEnabled()) post();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (post()) accept();
    });
    connect(apply, &QPushButton::clicked, this, [this] { post(); });
    // Closes and leaves the record as it is: the grid's own rules post or cancel it.
    connect(cancel, &QPushButton::clicked, this, &QDialog::accept);

    // The navigator goes through the records in the order the grid shows them.
    navigatorBar->setRowOrder({.positionOf = [this](int row) { return fGrid.shownPosition(row); },
                               .rowAt = [this](int position) { return fGrid.rowAtPosition(position); }});
    // A move or a post takes what is still pending in the editors first.
    navigatorBar->beforeAction = [this] {
        writePending();
        return true;
    };
    connect(navigatorBar, &RecordNavigator::failed, this, [this](const QString& text) { showError(text); });
    connect(navigatorBar, &RecordNavigator::editRequested, this, [this] {
        if (fFocusEditor) fFocusEditor->setFocus();
    });
    // A change of the row (by this dialog or by a lookup or calculation it
    // caused) leaves alone the editor being stored and text still pending.
    connect(&data, &Dataset::rowChanged, this, [this](int row) {
        if (row == data.currentRow()) reload(writing, true);
    });
    connect(&data, &Dataset::currentRowChanged, this, [this] { reload(); });
    connect(&data, &Dataset::reset, this, [this] { reload(); });
    connect(&data, &Dataset::stateChanged, this, &TkfEditDialog::updateButtons);

    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn& column = grid.columnAt(i);
        const int at = data.fieldIndex(column.fieldName);
        if (column.visible && at >= 0) addRow(column, data.fields().at(at));
    }
    reload();
    updateButtons();
}

QWidget* TkfEditDialog::pageFor(const QString& caption) {
    if (!caption.contains(u'|')) return pages->widget(0);
    const QString group = captionGroup(caption);
    for (int i = 1; i < pages->count(); ++i)
        if (pages->tabText(i) == group) return pages->widget(i);
    auto* page = new QWidget;
    pages->addTab(page, group);
    nextTop.insert(page, firstTop);
    return page;
}

void TkfEditDialog::addRow(GridColumn& column, const FieldDef& field) {
    const QString caption = columnCaption(column, &field);
    QWidget* page = pageFor(caption);
    const int top = nextTop.value(page);

    EditorOptions options;
    options.readOnly = column.readOnly || field.readOnly || field.calculated;
    QWidget* editor = createEditor(field, column, page, options);
    editor->setGeometry(editorLeft, top, width() - editorMargin, editorHeight(editor));
    if (field.name == fGrid.selectedField()) fFocusEditor = editor;

    auto* label = new QLabel(editorLabel(caption), page);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setBuddy(editor);
    if (field.required || column.titleBold) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    // A label that wraps grows downwards rather than losing its lines.
    label->setGeometry(labelLeft, top, labelWidth, std::max(labelHeight, label->heightForWidth(labelWidth)));

    const int row = int(rows.size());
    rows.append({field.name, &column, editor, label});
    onEditorEdited(editor, this, [this, row] { write(row); });

    nextTop[page] = top + editor->height() + rowGap;
    const int needed = nextTop[page] + roomBelowRows;
    if (needed > height()) resize(width(), needed);
    setMinimumHeight(std::max(minimumHeight(), height()));
}

const FieldDef* TkfEditDialog::fieldOf(const EditorRow& row) const {
    const int at = data.fieldIndex(row.fieldName);
    return at < 0 ? nullptr : &data.fields().at(at);
}

QWidget* TkfEditDialog::editorOf(const QString& fieldName) const {
    for (const EditorRow& row : rows)
        if (row.fieldName == fieldName) return row.editor;
    return nullptr;
}

QLabel* TkfEditDialog::labelOf(const QString& fieldName) const {
    for (const EditorRow& row : rows)
        if (row.fieldName == fieldName) return row.label;
    return nullptr;
}

// Stores what the user changed. Text that does not make a value yet (half a
// date) stays pending until the next change or the post.
void TkfEditDialog::write(int index) {
    const EditorRow& row = rows[index];
    const FieldDef* field = fieldOf(row);
    if (!field || data.currentRow() < 0) return;
    writing = row.editor;
    try {
        storeEditorValue(data, data.currentRow(), *field, editorValue(row.editor, *field, *row.column));
        pending.remove(index);
    } catch (const Error&) {
        pending.insert(index);
    }
    writing = nullptr;
    updateButtons();
}

void TkfEditDialog::writePending() {
    for (const int index : std::as_const(pending)) {
        const EditorRow& row = rows[index];
        if (const FieldDef* field = fieldOf(row))
            storeEditorValue(data, data.currentRow(), *field, editorValue(row.editor, *field, *row.column));
    }
    pending.clear();
}

bool TkfEditDialog::post() {
    try {
        writePending();
        data.post();
    } catch (const Error& e) {
        showError(e.text);
        return false;
    }
    updateButtons();
    return true;
}

void TkfEditDialog::reload(const QWidget* except, bool keepPending) {
    const int current = data.currentRow();
    for (int i = 0; i < rows.size(); ++i) {
        const EditorRow& row = rows[i];
        const FieldDef* field = fieldOf(row);
        if (!field || row.editor == except || (keepPending && pending.contains(i))) continue;
        setEditorValue(row.editor, *field, *row.column, current < 0 ? QVariant() : editorSource(data, current, *field));
        pending.remove(i);
    }
    updateButtons();
}

void TkfEditDialog::updateButtons() {
    const bool editing = data.state() == Dataset::State::Edit || data.state() == Dataset::State::Insert;
    ok->setEnabled(editing || !pending.isEmpty());
    apply->setEnabled(ok->isEnabled());
}

void TkfEditDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!fFocusEditor) return;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(fFocusEditor)) pages->setCurrentIndex(i);
    fFocusEditor->setFocus();
}

void TkfEditDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    const int barTop = h - barFromBottom;
    pages->setGeometry(0, 0, w, barTop - pagesAboveBar);
    navigatorBar->setGeometry(w - (designSize.width() - navigatorLeft), barTop, navigatorWidth, barHeight);
    ok->setGeometry(w - okFromRight, barTop, buttonWidth, barHeight);
    apply->setGeometry(w - applyFromRight, barTop, buttonWidth, barHeight);
    cancel->setGeometry(w - cancelFromRight, barTop, buttonWidth, barHeight);
    for (const EditorRow& row : std::as_const(rows)) row.editor->resize(w - editorMargin, row.editor->height());
}

void ShowRecordEditor(RecordGrid& grid) {
    if (!grid.dataset()) return;   // a grid over a plain model has no record to edit
    TkfEditDialog dialog(grid, grid.widget().window());
    dialog.exec();
}

} // namespace tav
