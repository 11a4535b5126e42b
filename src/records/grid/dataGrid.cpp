/*
 * A table widget that shows a model through a sorting proxy, with frozen columns, multi-level
 * titles, a footer bar, a search panel and a row detail panel. Its GridColumn list, kept in
 * display order, maps to model columns by upper-case field name. applyColumns pushes that list
 * into the header and rebuilds the titles, the per-column paint state and the footers. A Dataset
 * gets an owned DatasetModel, and its current row is kept in step with the view's in both
 * directions, with the syncing flag stopping the echo. User moves and resizes of titles flow back
 * into the column list, except while the applying flag shows that the grid itself is changing the
 * header.
 */
#include "dataGrid.h"

#include "dataset.h"
#include "datasetModel.h"
#include "error.h"
#include "footerBar.h"
#include "gridSearch.h"
#include "gridView.h"
#include "groupedHeader.h"
#include "indicatorHeader.h"
#include "rowDetail.h"
#include "searchPanel.h"
#include "titles.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

// Header role under which the model names a column's field; rebuildFieldColumns falls back to the
// display title when it is empty.
constexpr int kFieldRole = Qt::UserRole + 1;   // DatasetModel::Role::Field

Qt::Alignment alignmentFor(const GridColumn& column, const FieldDef* field) {
    // An explicit horizontal alignment wins; vertical centring is added to it.
    if (column.alignment) return column.alignment | Qt::AlignVCenter;
    // A coded number shown by its word reads as text.
    if (!field || !column.pickList.isEmpty()) return Qt::AlignLeft | Qt::AlignVCenter;
    switch (field->kind) {
    case FieldKind::Integer:
    case FieldKind::Number: return Qt::AlignRight | Qt::AlignVCenter;
    case FieldKind::Boolean: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

int defaultWidth(const FieldDef* field, const QFontMetrics& metrics) {
    const int digit = metrics.horizontalAdvance(u'0');
    if (!field) return 10 * digit;
    switch (field->kind) {
    // Text width follows the field's size, clamped to 4..30 digits: size 2 gives 4 digit widths,
    // and size 50 gives 30.
    case FieldKind::Text: return std::clamp(field->size, 4, 30) * digit;
    case FieldKind::Memo: return 25 * digit;
    case FieldKind::Date: return 11 * digit;
    case FieldKind::DateTime: return 17 * digit;
    default: return 10 * digit;
    }
}

// The font's line height plus 6 pixels of padding.
int rowHeightOf(const QWidget& grid) { return grid.fontMetrics().height() + 6; }

} // namespace

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    proxy = new GridSortProxy(this);
    table = new GridView(this);
    search = new SearchPanel(this);
    search->hide();
    footer = new FooterBar(*table, this);
    footer->hide();
    detail = new RowDetail(*table);
    // The detail panel reports which row it is drawn under; the delegates read it from the shared
    // paint state.
    connect(detail, &RowDetail::carrierChanged, this, [this](int row) { paint.detailRow = row; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search);
    layout->addWidget(table, 1);
    layout->addWidget(footer);

    // paint is shared by both delegates, so a change to it reaches the main view and the frozen
    // view alike.
    paint.grid = this;
    paint.proxy = proxy;
    mainDelegate = new GridDelegate(paint, this);
    frozenDelegate = new GridDelegate(paint, this);
    // The main delegate asks the view, when it paints, whether a column is frozen.
    mainDelegate->setCoveredColumns([this](int column) { return table->isFrozen(column); });
    table->setDelegates(mainDelegate, frozenDelegate);
    table->titles()->setSortSource(proxy);
    table->frozenTitles()->setSortSource(proxy);
    // The row height before any rows are there, so that setting it costs nothing per row.
    table->setDefaultRowHeight(rowHeightOf(*this));
    table->setModel(proxy);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    setFocusProxy(table);
    setRowHighlight(true);
    setFlatLines(true);

    // The main view and the frozen view get the same event filters, context menu, double-click and
    // title-click wiring.
    for (QTableView* v : {static_cast<QTableView*>(table), table->frozenView()}) {
        v->installEventFilter(this);
        v->horizontalHeader()->viewport()->installEventFilter(this);
        titleViewports.push_back(v->horizontalHeader()->viewport());
        v->viewport()->installEventFilter(this);
        cellViewports.push_back(v->viewport());
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QTableView::doubleClicked, this, [this] { emit doubleClicked(); });
        connect(v, &QTableView::customContextMenuRequested, this,
                [this, v](const QPoint& pos) { showContextMenu(v, pos); });
        connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    }
    // Only the main header's moves and resizes update the column list.
    connect(table->horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::headerMoved);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { headerResized(logical, size); });
    connect(table, &GridView::viewportChanged, this, [this] {
        detail->place();
        footer->update();
    });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, footer, qOverload<>(&QWidget::update));
    connect(table->columnMenuButton(), &QToolButton::clicked, this, [this] { showColumnMenu(); });
    connect(table->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) {
        // A click on the current row's indicator toggles its detail panel; a click on any other
        // row does nothing here.
        if (detailEnabled && row == table->currentIndex().row()) setRowDetailVisible(!isRowDetailVisible());
    });
    connect(proxy, &GridSortProxy::sortKeysChanged, this, [this] {
        table->titles()->viewport()->update();
        table->frozenTitles()->viewport()->update();
        // The current cell is scrolled back into sight once the rows have been reordered.
        if (table->currentIndex().isValid()) table->scrollTo(table->currentIndex());
    });
    connect(search, &SearchPanel::searchRequested, this, [this](const QString& text, bool forward, bool again) {
        // The search starts at the current row, or at row 0 when there is none; a repeated search
        // starts one row past it in the chosen direction, so from row 7 going forward it starts at
        // row 8.
        const int current = std::max(0, table->currentIndex().row());
        const QModelIndex found = findCell(
            *proxy, {text, shownModelColumns(), again ? current + (forward ? 1 : -1) : current, forward, true,
                     TextMatch::Contains});
        if (found.isValid()) goTo(found);
        search->showFound(found.isValid());
    });
    // Around any change of the rows the panel lets go of its row and takes the current one again.
    auto release = [this] { detail->release(); };
    auto attach = [this] {
        paint.currentRow = table->currentIndex().row();
        detail->attach(table->currentIndex().row());
    };
    connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, release);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, attach);
    connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this, release);
    connect(proxy, &QAbstractItemModel::modelReset, this, attach);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, release);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, attach);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, release);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, attach);
}

DataGrid::~DataGrid() {
    // The views let go of the proxy before the model under it goes.
    proxy->setSourceModel(nullptr);
}

QTableView* DataGrid::view() const { return table; }
QTableView* DataGrid::frozenView() const { return table->frozenView(); }

// --- Rows -------------------------------------------------------------------

void DataGrid::setDataset(Dataset* dataset) {
    // Every connection from the old dataset is dropped, including currentRowChanged.
    if (data) disconnect(data, nullptr, this, nullptr);
    auto model = dataset ? std::make_unique<DatasetModel>(*dataset) : nullptr;
    data = dataset;
    showModel(model.get());
    ownModel.swap(model);   // the old model goes only after the proxy left it
    if (!data) return;
    connect(ownModel.get(), &DatasetModel::editFailed, this, [this](const QString& message) {
        // While editRefusal points at a string, the refusal is stored there for the caller instead
        // of being signalled.
        if (editRefusal) *editRefusal = message;
        else emit failed(message);
    });
    connect(data, &Dataset::currentRowChanged, this, &DataGrid::datasetCurrentChanged);
    // Brings the view to the dataset's current row at once.
    datasetCurrentChanged(data->currentRow());
}

// A model from outside: it is not owned, and no Dataset stands behind it, so fieldOf finds no
// field definitions.
void DataGrid::setModel(QAbstractItemModel* model) {
    if (data) disconnect(data, nullptr, this, nullptr);
    data = nullptr;
    showModel(model);
    // Reset only after showModel has moved the proxy to the new model.
    ownModel.reset();
}

void DataGrid::showModel(QAbstractItemModel* model) {
    if (source) disconnect(source, nullptr, this, nullptr);
    source = model;
    proxy->setSourceModel(model);
    if (!model) return;
    connectModel();
    rebuildFieldColumns();
    // Columns given by setColumns survive a new model; otherwise there is one default column per
    // model column.
    if (!windowColumns) defaultColumns();
    applyColumns();
}

void DataGrid::connectModel() {
    auto fieldsChanged = [this] {
        rebuildFieldColumns();
        if (!windowColumns) defaultColumns();
        applyColumns();
    };
    // A reset can change the fields, so the field map and the columns are rebuilt as they are for
    // a new model.
    connect(source, &QAbstractItemModel::modelReset, this, fieldsChanged);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(source, signal, this, &DataGrid::recomputeFooters);
    connect(source, &QAbstractItemModel::dataChanged, this, &DataGrid::recomputeFooters);
}

void DataGrid::rebuildFieldColumns() {
    fieldColumns.clear();
    for (int c = 0; c < source->columnCount(); ++c) {
        QString name = source->headerData(c, Qt::Horizontal, kFieldRole).toString();
        if (name.isEmpty()) name = source->headerData(c, Qt::Horizontal).toString();
        // Keys are upper case; a later column with the same name replaces the earlier one in the
        // map.
        fieldColumns.insert(name.toUpper(), c);
    }
}

void DataGrid::defaultColumns() {
    cols.clear();
    for (int c = 0; c < source->columnCount(); ++c) {
        auto column = std::make_unique<GridColumn>();
        // Taken back from the field map, so the name has its upper-case form.
        column->fieldName = fieldColumns.key(c);
        const FieldDef* field = fieldOf(*column);
        // A column without a field definition is shown.
        column->visible = !field || field->visible;
        column->width = defaultWidth(field, fontMetrics());
        cols.push_back(std::move(column));
    }
}

// --- Columns ----------------------------------------------------------------

void DataGrid::setColumns(std::vector<GridColumn> columns) {
    cols.clear();
    for (GridColumn& c : columns) {
        // Upper-cased because modelColumn looks names up in fieldColumns exactly as they stand.
        c.fieldName = c.fieldName.toUpper();
        cols.push_back(std::make_unique<GridColumn>(std::move(c)));
    }
    // Marks the columns as the caller's own, so model resets and new models keep them.
    windowColumns = true;
    applyColumns();
}

GridColumn& DataGrid::columnAt(int viewColumn) { return *cols.at(size_t(viewColumn)); }
const GridColumn& DataGrid::columnAt(int viewColumn) const { return *cols.at(size_t(viewColumn)); }

GridColumn* DataGrid::column(const QString& fieldName) {
    for (const auto& c : cols)
        if (c->fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

int DataGrid::modelColumn(const GridColumn& column) const { return fieldColumns.value(column.fieldName, -1); }

const FieldDef* DataGrid::fieldOf(const GridColumn& column) const {
    const int c = modelColumn(column);
    // Only a Dataset has field definitions; with a plain model this is always null.
    return data && c >= 0 && c < data->fields().size() ? &data->fields().at(c) : nullptr;
}

QString DataGrid::titleOf(const GridColumn& column) const {
    // The caption comes first, then the field's title, then the model's header, and the field name
    // last.
    if (!column.caption.isEmpty()) return column.caption;
    if (const FieldDef* field = fieldOf(column)) return field->title();
    const int c = modelColumn(column);
    return c >= 0 && source ? source->headerData(c, Qt::Horizontal).toString() : column.fieldName;
}

void DataGrid::applyTitleHints() {
    for (const auto& c : cols) {
        const QString caption = titleOf(*c);
        // Only titles holding '- ' are split into a title and a hint, and both are stored on the
        // column.
        if (!caption.contains(QStringLiteral("- "))) continue;
        const TitleAndHint parts = splitTitleAndHint(caption);
        c->caption = parts.title;
        c->hint = parts.hint;
    }
    rebuildTitles();
}

void DataGrid::setTitleParams(std::function<void(const GridColumn&, QFont&)> hook) {
    titleParams = std::move(hook);
    rebuildTitles();
}

void DataGrid::setColumnVisible(const QString& fieldName, bool visible) {
    GridColumn* c = column(fieldName);
    if (!c || c->visible == visible) return;
    c->visible = visible;
    applyColumns();
    emit columnVisibilityChanged();
}

void DataGrid::fitColumnsToTitles() {
    QStringList captions;
    for (const auto& c : cols) captions.append(splitTitleAndHint(titleOf(*c)).title);
    QFont bold = table->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics plain(table->horizontalHeader()->font()), strong(bold);
    // Room on both sides of the text: twice the style's header margin plus 8 pixels.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    const std::vector<int> needed = titleWidths(captions, [&](const QString& text) {
        // Each title is measured both plain and bold, since rebuildTitles may use either, and the
        // wider measure counts.
        return std::max(plain.horizontalAdvance(text), strong.horizontalAdvance(text)) + margin;
    });
    // Widths only grow: a column already wider than its title keeps its width.
    for (size_t i = 0; i < cols.size(); ++i) cols[i]->width = std::max(cols[i]->width, needed[i]);
    applyColumns();
}

void DataGrid::applyColumns() {
    if (!source) return;
    // Set while the grid moves and resizes sections itself, so that headerMoved and headerResized
    // leave the column list alone.
    applying = true;
    QHeaderView* header = table->horizontalHeader();
    std::vector<char> shown(size_t(source->columnCount()), 0);
    int visual = 0;
    for (const auto& c : cols) {
        const int m = modelColumn(*c);
        if (m < 0) continue;
        shown[size_t(m)] = 1;
        // Sections are moved to consecutive visual places in list order. With model columns A, B
        // and C and a list of C then A, C goes to place 0 and A to place 1, and B, which is in no
        // list, is hidden below.
        header->moveSection(header->visualIndex(m), visual++);
        header->setSectionHidden(m, !c->visible);
        header->resizeSection(m, c->width);
    }
    for (int m = 0; m < int(shown.size()); ++m)
        if (!shown[size_t(m)]) header->setSectionHidden(m, true);
    rebuildTitles();
    rebuildPaintState();
    rebuildFooters();
    // The frozen view is synced after every section has its final place, width and visibility.
    table->syncFrozenColumns();
    applying = false;
}

void DataGrid::rebuildTitles() {
    if (!source) return;
    std::vector<SectionTitle> titles(size_t(source->columnCount()));
    for (const auto& c : cols) {
        const int m = modelColumn(*c);
        if (m < 0) continue;
        QFont font = table->horizontalHeader()->font();
        const FieldDef* field = fieldOf(*c);
        // Required fields get bold titles only when no titleParams hook is set; with a hook, the
        // hook decides, starting from the column's own titleBold.
        font.setBold(c->titleBold || (!titleParams && field && field->required));
        if (titleParams) titleParams(*c, font);
        titles[size_t(m)] = {titleLevels(titleOf(*c)), c->hint, font.bold()};
    }
    // The frozen titles get a copy before the vector is moved into the main titles.
    table->frozenTitles()->setTitles(titles);
    table->titles()->setTitles(std::move(titles));
}

void DataGrid::rebuildPaintState() {
    const size_t count = size_t(source->columnCount());
    paint.columnByModel.assign(count, nullptr);
    paint.readOnlyByModel.assign(count, 0);
    // Model columns with no grid column keep a null column, are not read-only and are left
    // aligned.
    paint.alignmentByModel.assign(count, Qt::AlignLeft | Qt::AlignVCenter);
    for (const auto& c : cols) {
        const int m = modelColumn(*c);
        if (m < 0) continue;
        const FieldDef* field = fieldOf(*c);
        paint.columnByModel[size_t(m)] = c.get();
        // A cell is read-only when its column says so, or when its field is calculated or
        // read-only.
        paint.readOnlyByModel[size_t(m)] = c->readOnly || (field && (field->calculated || field->readOnly));
        paint.alignmentByModel[size_t(m)] = alignmentFor(*c, field);
    }
    const int rowHeight = rowHeightOf(*this);
    paint.rowHeight = rowHeight;
    table->setDefaultRowHeight(rowHeight);
    table->indicator()->setRowHeight(rowHeight);
    repaintRows();
}

// --- Footer -----------------------------------------------------------------

void DataGrid::rebuildFooters() {
    footers.clear();
    for (const auto& c : cols) {
        const int m = modelColumn(*c);
        if (m < 0 || c->footer == GridColumn::Footer::None) continue;
        const FieldDef* field = fieldOf(*c);
        // Without a field, the footer is formatted as a number with no display format.
        footers.push_back({c->footer, m,
                           footerFormat(c->footer, c->footerFormat, field ? field->kind : FieldKind::Number,
                                        field ? field->displayFormat : QString()),
                           c->footerText});
    }
    // The footer bar is shown only while some column has a footer.
    footer->setVisible(!footers.empty());
    recomputeFooters();
}

void DataGrid::recomputeFooters() {
    if (footers.empty() || !source) return;
    std::vector<QString> texts(size_t(source->columnCount()));
    const int current = currentRow();
    // Texts are indexed by model column; columns without a footer stay empty.
    for (const FooterRule& rule : footers) texts[size_t(rule.column)] = tav::footerText(*source, rule, current);
    footer->setCells(std::move(texts), paint.alignmentByModel);
}

// Only the footers that show the current row's value follow a move: sums,
// averages and counts stay until the rows change.
void DataGrid::followCurrentInFooters() {
    if (!source) return;
    std::vector<QString> texts = footer->texts();
    bool changed = false;
    const int current = currentRow();
    for (const FooterRule& rule : footers) {
        // Only FieldValue footers change; a rule whose column lies past the bar's current texts is
        // skipped.
        if (rule.kind != GridColumn::Footer::FieldValue || size_t(rule.column) >= texts.size()) continue;
        texts[size_t(rule.column)] = tav::footerText(*source, rule, current);
        changed = true;
    }
    if (changed) footer->setCells(std::move(texts), paint.alignmentByModel);
}

QString DataGrid::footerText(const QString& fieldName) const {
    const int m = fieldColumns.value(fieldName.toUpper(), -1);
    // Empty for unknown fields and for columns past the footer's texts.
    return m >= 0 && size_t(m) < footer->texts().size() ? footer->texts()[size_t(m)] : QString();
}

// --- Look -------------------------------------------------------------------

void DataGrid::setFrozenColumns(int count) { table->setFrozenCount(count); }
int DataGrid::frozenColumns() const { return table->frozenCount(); }

void DataGrid::setFlatLines(bool on) {
    flat = on;
    table->setFlat(on);
    footer->setFlat(on);
}

void DataGrid::setRowHighlight(bool on) {
    paint.rowHighlight = on;
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor base = palette().color(QPalette::Base);
    // A quarter of the selection colour over the cells' own.
    paint.highlight = QColor((highlight.red() + 3 * base.red()) / 4, (highlight.green() + 3 * base.green()) / 4,
                             (highlight.blue() + 3 * base.blue()) / 4);
    repaintRows();
}

void DataGrid::setCellParams(std::function<void(const CellContext&, QColor&, QFont&)> hook) {
    // An empty hook clears the cell hook.
    if (!hook) return setCellParams(CellParams());
    // The three-argument hook leaves the fourth, colour argument of CellParams untouched.
    setCellParams(CellParams([hook = std::move(hook)](const CellContext& cell, QColor& background, QFont& font,
                                                      QColor&) { hook(cell, background, font); }));
}

void DataGrid::setCellParams(CellParams hook) {
    paint.cellParams = std::move(hook);
    repaintRows();
}

void DataGrid::setFilterRowVisible(bool on) {
    paint.filterRowVisible = on;
    repaintRows();
}

void DataGrid::repaintRows() {
    table->viewport()->update();
    table->frozenView()->viewport()->update();
}

// --- Current cell -----------------------------------------------------------

int DataGrid::currentRow() const {
    const QModelIndex current = table->currentIndex();
    // A source row: the view's row mapped back through the sorting proxy.
    return current.isValid() ? proxy->mapToSource(current).row() : -1;
}

void DataGrid::setCurrentRow(int sourceRow) {
    // Rows outside the source are ignored; the current column stays.
    if (!source || sourceRow < 0 || sourceRow >= source->rowCount()) return;
    goTo(proxy->mapFromSource(source->index(sourceRow, columnForCurrent())));
}

// The current cell's column; without a current cell, the first column in sight
// (the list's first field may be shown far to the right, or not at all).
int DataGrid::columnForCurrent() const {
    if (table->currentIndex().isValid()) return table->currentIndex().column();
    const QHeaderView* header = table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual))) return header->logicalIndex(visual);
    return 0;
}

QString DataGrid::selectedField() const {
    const QModelIndex current = table->currentIndex();
    if (!current.isValid()) return {};
    const GridColumn* c = paint.columnByModel.at(size_t(current.column()));
    // Also empty for a model column that no grid column shows.
    return c ? c->fieldName : QString();
}

void DataGrid::setSelectedField(const QString& fieldName) {
    const int m = fieldColumns.value(fieldName.toUpper(), -1);
    if (m < 0) return;
    // Keeps the current row, or uses row 0 when there is none.
    goTo(proxy->index(std::max(0, table->currentIndex().row()), m));
}

QRect DataGrid::currentCellRect() const {
    const QModelIndex current = table->currentIndex();
    if (!current.isValid()) return {};
    // A frozen column's cell lies in the frozen view, which has its own viewport to map from.
    const QTableView* shownIn = table->isFrozen(current.column()) ? table->frozenView() : table;
    QRect cell = shownIn->visualRect(current);
    // The height is one row's, whatever height the view reports for the cell.
    cell.setHeight(paint.rowHeight);
    return {shownIn->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
}

int DataGrid::shownPosition(int sourceRow) const {
    if (!source || sourceRow < 0 || sourceRow >= source->rowCount()) return -1;
    // The shown position is the proxy row, so with a sort on, source row 3 may be shown at
    // position 0.
    return proxy->mapFromSource(source->index(sourceRow, 0)).row();
}

int DataGrid::rowAtPosition(int position) const {
    if (position < 0 || position >= proxy->rowCount()) return -1;
    return proxy->mapToSource(proxy->index(position, 0)).row();
}

void DataGrid::goTo(const QModelIndex& proxyIndex) {
    if (!proxyIndex.isValid()) return;
    table->setCurrentIndex(proxyIndex);
    table->scrollTo(proxyIndex);
}

// The view moved: the dataset follows, or the view goes back where the dataset stays.
void DataGrid::viewCurrentChanged(const QModelIndex& current) {
    // Set while datasetCurrentChanged moves the view itself; the dataset already stands on that
    // row.
    if (syncing) return;
    if (data && current.isValid()) {
        try {
            data->setCurrentRow(proxy->mapToSource(current).row());
        } catch (const Error& e) {
            // The dataset refused the move, so the view goes back to the dataset's row before the
            // error is signalled.
            datasetCurrentChanged(data->currentRow());
            emit failed(e.text);
            return;
        }
    }
    paint.currentRow = current.row();
    repaintRows();
    table->verticalHeader()->viewport()->update();
    followWithDetail();
    followCurrentInFooters();
    // Reports the source row, not the shown position.
    emit currentRowChanged(currentRow());
}

void DataGrid::datasetCurrentChanged(int row) {
    if (!source || row < 0 || row >= source->rowCount()) return;
    // Already there: nothing to do, which also ends the echo when the move came from the view.
    if (currentRow() == row) return;
    const QModelIndex target = proxy->mapFromSource(source->index(row, columnForCurrent()));
    {
        // The view's own currentChanged is ignored while the guard holds; the call below then does
        // the repaint, detail and footer work once.
        const QScopedValueRollback guard(syncing, true);
        table->setCurrentIndex(target);
    }
    viewCurrentChanged(target);
}

// --- Sorting ----------------------------------------------------------------

void DataGrid::headerClicked(int logical) {
    if (!titleSorting || !source) return;
    // The proxy gets the clicked column and whether Ctrl is held.
    proxy->toggleColumn(logical, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

void DataGrid::sortBy(const std::vector<FieldSort>& keys) {
    std::vector<SortKey> byColumn;
    for (const FieldSort& key : keys) {
        const int m = fieldColumns.value(key.field.toUpper(), -1);
        // Fields the model does not have are dropped from the keys.
        if (m >= 0) byColumn.push_back({m, key.order});
    }
    proxy->setSortKeys(std::move(byColumn));
}

std::vector<DataGrid::FieldSort> DataGrid::sortKeys() const {
    std::vector<FieldSort> keys;
    // Column numbers are turned back into upper-case field names.
    for (const SortKey& key : proxy->sortKeys()) keys.push_back({fieldColumns.key(key.column), key.order});
    return keys;
}

// --- Columns moved or resized by the user -----------------------------------

void DataGrid::headerMoved() {
    if (applying) return;
    const QHeaderView* header = table->horizontalHeader();
    // A stable sort puts the list into the header's visual order without reordering ties.
    std::stable_sort(cols.begin(), cols.end(), [&](const auto& a, const auto& b) {
        return header->visualIndex(modelColumn(*a)) < header->visualIndex(modelColumn(*b));
    });
    rebuildTitles();
    emit columnMoved();
}

// A drag of a column's edge resizes it at every step: the grid tells of the
// new width once, when the button is let go.
void DataGrid::headerResized(int logical, int newSize) {
    // A width of 0 is not stored, so a column keeps its width while its section is hidden.
    if (applying || newSize == 0) return;
    for (const auto& c : cols)
        if (modelColumn(*c) == logical) c->width = newSize;
    // During a drag, the resize is only noted; trackTitleDrag signals it on release.
    if (titleDrag) resizedInDrag = true;
    else emit columnResized();
}

void DataGrid::trackTitleDrag(const QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        titleDrag = true;
    } else if (event->type() == QEvent::MouseButtonRelease && titleDrag) {
        titleDrag = false;
        // One columnResized per drag, however many steps it took, and none when the press resized
        // nothing.
        if (std::exchange(resizedInDrag, false)) emit columnResized();
    }
}
} // namespace tav
