/*
 * Shows an Analysis as an editable cross-table, with slice zones, a field list, a toolbar and a
 * status line around a CrossGrid. Drops, clicks and toolbar toggles each edit a copy of the
 * model's slice through changeSlice, which hands the copy to the model and reports any Error it
 * throws. The model's tableChanged signal then drives refresh, which gives the grid the new table
 * and rebuilds the zones, the field list, the checked actions and the status text. Collapsing goes
 * straight to model.setCollapsed. Drill-through dialogs are held in a QPointer, and a new one
 * closes the previous one.
 */
#include "crossTableWidget.h"

#include "crossGrid.h"
#include "drillThrough.h"
#include "error.h"
#include "sliceZones.h"
#include "tableExport.h"
#include "valueFilterDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace tav::analytics {

// createActions must run before buildLayout, which puts the toolbar into the layout. The
// captionChanged connection needs the label that buildLayout creates. The closing refresh() fills
// the widgets for the table the model already holds, since no tableChanged has fired yet.
CrossTableWidget::CrossTableWidget(Analysis& analysis, QWidget* parent) : QWidget(parent), model(analysis) {
    setObjectName(QStringLiteral("fcxSliceGrid"));
    createActions();
    buildLayout();
    connect(&model, &Analysis::tableChanged, this, &CrossTableWidget::refresh);
    connect(&model, &Analysis::cubeChanged, this, [this] {
        if (drill) drill->close();   // it shows rows of the former cube
    });
    // Only captionChanged sets the caption text; refresh never does, so the label stays empty
    // until the model emits it.
    connect(&model, &Analysis::captionChanged, caption, &QLabel::setText);
    refresh();
}

void CrossTableWidget::createActions() {
    tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("sliceToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action goes onto the toolbar as it is made, so the order of the calls below is the
    // order of the buttons. The hint serves as both tooltip and status tip.
    auto make = [this](const QString& text, const QString& hint, bool checkable = false) {
        auto* a = tools->addAction(text);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        a->setCheckable(checkable);
        return a;
    };
    aExportXlsx = make(QStringLiteral("XLSX"), QStringLiteral("Выгрузить кросс-таблицу в файл XLSX"));
    aExportOds = make(QStringLiteral("ODS"), QStringLiteral("Выгрузить кросс-таблицу в файл ODS"));
    aExportCsv = make(QStringLiteral("CSV"), QStringLiteral("Выгрузить кросс-таблицу в файл CSV"));
    tools->addSeparator();
    // Checkable actions mirror the slice: refresh overwrites their checked state from
    // model.slice(), so a rejected change also flips the button back.
    aRowTotals = make(QStringLiteral("Итоги строк"), QStringLiteral("Показывать итоги по строкам"), true);
    aColumnTotals = make(QStringLiteral("Итоги столбцов"), QStringLiteral("Показывать итоги по столбцам"), true);
    aExpandAll = make(QStringLiteral("Развернуть все"), QStringLiteral("Развернуть все уровни"));
    aCollapseAll = make(QStringLiteral("Свернуть все"), QStringLiteral("Свернуть все уровни"));
    aSwapAxes = make(QStringLiteral("Строки ⇄ столбцы"), QStringLiteral("Поменять местами строки и столбцы"));
    aMeasuresOnRows = make(QStringLiteral("Показатели в строках"),
                           QStringLiteral("Показывать показатели в строках, а не в столбцах"), true);
    aClearSlice = make(QStringLiteral("Очистить"), QStringLiteral("Убрать все поля из среза"));

    connect(aExportXlsx, &QAction::triggered, this,
            [this] { exportAs(QStringLiteral("Книга XLSX (*.xlsx)"), QStringLiteral("xlsx")); });
    connect(aExportOds, &QAction::triggered, this,
            [this] { exportAs(QStringLiteral("Таблица ODS (*.ods)"), QStringLiteral("ods")); });
    connect(aExportCsv, &QAction::triggered, this,
            [this] { exportAs(QStringLiteral("Текст CSV (*.csv)"), QStringLiteral("csv")); });
    // triggered(bool) carries the new checked state, which is copied into the slice copy that
    // changeSlice submits.
    connect(aRowTotals, &QAction::triggered, this, [this](bool on) { changeSlice([on](Slice& s) { s.rowTotals = on; }); });
    connect(aColumnTotals, &QAction::triggered, this,
            [this](bool on) { changeSlice([on](Slice& s) { s.columnTotals = on; }); });
    connect(aMeasuresOnRows, &QAction::triggered, this,
            [this](bool on) { changeSlice([on](Slice& s) { s.measuresOnRows = on; }); });
    connect(aSwapAxes, &QAction::triggered, this, [this] { changeSlice([](Slice& s) { s.swapAxes(); }); });
    connect(aClearSlice, &QAction::triggered, this, [this] { changeSlice([](Slice& s) { s.clear(); }); });
    // Expanding everything means an empty collapsed set on both axes, so it works even when there
    // is no table.
    connect(aExpandAll, &QAction::triggered, this, [this] {
        model.setCollapsed(Axis::Rows, {});
        model.setCollapsed(Axis::Columns, {});
    });
    // Collapsing needs the table to know which paths can be collapsed; with no table it does
    // nothing. Both sets are read before either setCollapsed call, so both come from the same
    // table.
    connect(aCollapseAll, &QAction::triggered, this, [this] {
        if (!model.table()) return;
        const QSet<QStringList> rows = model.table()->expandablePaths(Axis::Rows);
        const QSet<QStringList> columns = model.table()->expandablePaths(Axis::Columns);
        model.setCollapsed(Axis::Rows, rows);
        model.setCollapsed(Axis::Columns, columns);
    });
}

// setAutoFillBackground lets the label paint its Window colour; the caption shares
// CrossGrid::totalColour with the grid's totals.
void CrossTableWidget::buildLayout() {
    caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("captionArea"));
    caption->setAutoFillBackground(true);
    QPalette yellow = caption->palette();
    yellow.setColor(QPalette::Window, CrossGrid::totalColour);
    caption->setPalette(yellow);
    caption->setMargin(4);
    QFont big = caption->font();
    big.setBold(true);
    caption->setFont(big);

    pageZone = new SliceZone(Zone::Pages, QStringLiteral("Перетащите сюда поля страниц"), this);
    measureZone = new SliceZone(Zone::Measures, QStringLiteral("Перетащите сюда показатели"), this);
    columnZone = new SliceZone(Zone::Columns, QStringLiteral("Перетащите сюда поля столбцов"), this);
    rowZone = new SliceZone(Zone::Rows, QStringLiteral("Перетащите сюда поля строк"), this);
    crossGrid = new CrossGrid(this);
    fields = new FieldList(this);
    fields->setObjectName(QStringLiteral("fieldList"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusZone"));

    // Pages span row 0, measures and columns share row 1, rows span row 2 and the grid spans row
    // 3. Column 1 and row 3 stretch, so extra space goes to the column zone and the grid.
    auto* sliceArea = new QWidget(this);
    auto* grid = new QGridLayout(sliceArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->addWidget(pageZone, 0, 0, 1, 2);
    grid->addWidget(measureZone, 1, 0);
    grid->addWidget(columnZone, 1, 1);
    grid->addWidget(rowZone, 2, 0, 1, 2);
    grid->addWidget(crossGrid, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    auto* listArea = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(new QLabel(QStringLiteral("Поля"), listArea));
    listLayout->addWidget(fields, 1);

    // The slice area takes extra width (stretch factor 1) and starts at 800 pixels against 170 for
    // the field list.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(sliceArea);
    split->addWidget(listArea);
    split->setStretchFactor(0, 1);
    split->setSizes({800, 170});

    // Top to bottom: caption, toolbar, splitter, status; only the splitter stretches.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caption);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    layout->addWidget(status);

    // All four zones share one drop handler and one click handler. A page item opens its value
    // filter at once; any other item opens its menu.
    for (SliceZone* z : {pageZone, measureZone, columnZone, rowZone}) {
        connect(z, &SliceZone::dropped, this, &CrossTableWidget::dropOnZone);
        connect(z, &SliceZone::itemClicked, this, [this](Zone zone, int index, const QPoint& at) {
            if (zone == Zone::Pages) {
                openFilter(model.slice().pages.value(index).field);
                return;
            }
            QMenu* menu = itemMenu(zone, index);
            // popup() returns at once, so the menu deletes itself when closed instead of being
            // freed here.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(at);
        });
    }
    connect(fields, &FieldList::dropped, this, &CrossTableWidget::dropOnList);
    connect(crossGrid, &CrossGrid::memberToggled, this, &CrossTableWidget::toggleMember);
    connect(crossGrid, &CrossGrid::drillThrough, this, &CrossTableWidget::showRowsBehind);
    connect(crossGrid, &CrossGrid::currentCellChanged, this, &CrossTableWidget::updateStatus);
    // Levels past the table's level count are ignored. A heading maps to the zone of its axis, and
    // its level's dimension index picks the item whose menu opens.
    connect(crossGrid, &CrossGrid::headingMenuRequested, this, [this](Axis axis, int level, const QPoint& at) {
        const CrossTable* t = model.table();
        if (!t || level >= t->levelCount(axis)) return;
        QMenu* menu = itemMenu(axis == Axis::Rows ? Zone::Rows : Zone::Columns, t->level(axis, level).dimension);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    // A value cell's context menu offers only drill-through into the records behind that cell.
    connect(crossGrid, &CrossGrid::valueMenuRequested, this, [this](int r, int c, const QPoint& at) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Записи ячейки..."), this, [this, r, c] { showRowsBehind(r, c); });
        menu->popup(at);
    });
}

// Returns nullptr only for a value outside the four enumerators.
SliceZone* CrossTableWidget::zone(Zone z) const {
    switch (z) {
    case Zone::Rows: return rowZone;
    case Zone::Columns: return columnZone;
    case Zone::Pages: return pageZone;
    case Zone::Measures: return measureZone;
    }
    return nullptr;
}

// An installed handler replaces the message box entirely.
void CrossTableWidget::report(const QString& message) {
    if (showError) showError(message);
    else QMessageBox::warning(this, QStringLiteral("Аналитика"), message);
}

// The grid gets the table before updateStatus runs, because updateStatus reads the grid's current
// cell.
void CrossTableWidget::refresh() {
    crossGrid->setTable(model.table());
    refreshZones();
    const Slice& s = model.slice();
    aRowTotals->setChecked(s.rowTotals);
    aColumnTotals->setChecked(s.columnTotals);
    aMeasuresOnRows->setChecked(s.measuresOnRows);
    updateStatus();
}

// Each dimension shows its field name, then its date part names in parentheses unless its parts
// are exactly {Value}, then ▾ when the field has excluded values. For example, parts Year and
// Month add both part names in parentheses. Every field placed in any zone is gathered into `used`
// for the field list.
void CrossTableWidget::refreshZones() {
    const Slice& s = model.slice();
    QStringList used;
    for (Zone z : {Zone::Rows, Zone::Columns, Zone::Pages}) {
        QStringList texts, names;
        for (const Dimension& d : s.dimensions(z)) {
            QString text = d.field;
            if (d.parts != QList<DatePart>{DatePart::Value}) {
                QStringList parts;
                for (DatePart p : d.parts) parts.append(datePartName(p));
                text += QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
            }
            if (!s.excluded.value(d.field).isEmpty()) text += QStringLiteral(" ▾");
            texts.append(text);
            names.append(d.field);
            used.append(d.field);
        }
        zone(z)->setItems(texts, names);
    }
    // Measures show as the field name plus the aggregate name in parentheses, so "Sum" over a
    // field named Amount reads as that field followed by the sum's name.
    QStringList texts, names;
    for (const Measure& m : s.measures) {
        texts.append(QStringLiteral("%1 (%2)").arg(m.field, aggregateName(m.function)));
        names.append(m.field);
        used.append(m.field);
    }
    measureZone->setItems(texts, names);
    fields->setFields(model.cube().fieldNames(), used);
}

void CrossTableWidget::updateStatus() {
    const CrossTable* t = model.table();
    // With no table, the status stays empty while the analysis is open and shows the no-data text
    // otherwise.
    if (!t) {
        status->setText(model.isOpen() ? QString() : QStringLiteral("Нет данных"));
        return;
    }
    // Shows the rows left after filtering against all cube rows, e.g. 120 of 5000.
    QString text = QStringLiteral("Записей: %1 из %2").arg(t->filteredRowCount()).arg(model.cube().rowCount());
    const int r = crossGrid->currentRow(), c = crossGrid->currentColumn();
    // A value is added only for a real current cell whose measure index is non-negative and
    // numeric. The exact decimal is preferred, and the double is used when exactValue is empty.
    if (r >= 0 && c >= 0 && t->measureOf(r, c) >= 0 && isNumeric(t->resultKind(t->measureOf(r, c)))) {
        if (const std::optional<ExactNumber> exact = t->exactValue(r, c))
            text += QStringLiteral("    Значение: %1").arg(t->format().status(*exact));
        else if (const std::optional<double> v = t->value(r, c))
            text += QStringLiteral("    Значение: %1").arg(t->format().status(*v));
    }
    status->setText(text);
}

// The change is applied to a copy, so when setSlice throws, the model's slice is left as it was.
// Only Error is caught here; other exceptions propagate.
void CrossTableWidget::changeSlice(const std::function<void(Slice&)>& change) {
    Slice next = model.slice();
    change(next);
    try {
        model.setSlice(next);
    } catch (const Error& failure) {
        report(failure.text);
        refresh();   // the buttons and marks go back to what the table shows
    }
}

// An item with a source zone is moved between or within zones; an item without one comes from the
// field list and is placed.
void CrossTableWidget::dropOnZone(const DraggedItem& item, Zone target, int index) {
    changeSlice([&](Slice& s) {
        if (item.zone) s.move(model.cube(), *item.zone, item.index, target, index);
        else s.place(model.cube(), item.field, target, index);
    });
}

// A field dragged from the list back onto the list has no zone and is ignored; a zone item dropped
// there is removed from its zone.
void CrossTableWidget::dropOnList(const DraggedItem& item) {
    if (!item.zone) return;
    changeSlice([&](Slice& s) { s.remove(*item.zone, item.index); });
}

// Node indices of zero or below are ignored. The path is removed from the slice's collapsed set
// when present and inserted otherwise, so each call flips that member between collapsed and
// expanded.
void CrossTableWidget::toggleMember(Axis axis, int node) {
    const CrossTable* t = model.table();
    if (!t || node <= 0) return;
    QSet<QStringList> paths = model.slice().collapsed(axis);
    const QStringList path = t->path(axis, node);
    if (!paths.remove(path)) paths.insert(path);
    model.setCollapsed(axis, paths);
}

// Fields the cube lacks are ignored. The dialog is modal and starts from the field's current
// excluded set; cancelling leaves the slice unchanged.
void CrossTableWidget::openFilter(const QString& field) {
    const int at = model.cube().fieldIndex(field);
    if (at < 0) return;
    ValueFilterDialog dialog(model.cube().field(at), CubeFormat(), model.slice().excluded.value(field), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QSet<QString> out = dialog.excluded();
    // An empty result removes the field's entry, so the map keeps no empty sets and the ▾ mark
    // disappears.
    changeSlice([&](Slice& s) {
        if (out.isEmpty()) s.excluded.remove(field);
        else s.excluded[field] = out;
    });
}

// Returns nullptr without a table or with a negative entry. The description joins "level: heading"
// for every level on both axes whose heading node is positive. When none qualifies, it falls back
// to the all-records text.
DrillThroughDialog* CrossTableWidget::showRowsBehind(int rowEntry, int columnEntry) {
    const CrossTable* t = model.table();
    if (!t || rowEntry < 0 || columnEntry < 0) return nullptr;
    QStringList where;
    for (Axis axis : {Axis::Rows, Axis::Columns}) {
        const int entry = axis == Axis::Rows ? rowEntry : columnEntry;
        for (int level = 0; level < t->levelCount(axis); ++level) {
            const CrossTable::Heading h = t->heading(axis, entry, level);
            if (h.node > 0) where.append(QStringLiteral("%1: %2").arg(t->levelCaption(axis, level), h.text));
        }
    }
    // Only one drill-through stays open from here: the previous dialog is closed before the new
    // one, parented to this widget, replaces it.
    if (drill) drill->close();
    drill = new DrillThroughDialog(model.cube(), t->rowsBehind(rowEntry, columnEntry),
                                   where.isEmpty() ? QStringLiteral("Все записи") : where.join(QStringLiteral("; ")),
                                   memberColumns(*t), this);
    drill->show();
    return drill;
}

// The QPointer reads null once the last dialog has been destroyed.
DrillThroughDialog* CrossTableWidget::lastDrillThrough() const { return drill; }

// The format comes from the file name. Exceptions from exportBytes, such as SheetTooLarge, reach
// the caller unchanged.
void CrossTableWidget::exportTo(const QString& path) {
    const CrossTable* t = model.table();
    if (!t) throw Error(QStringLiteral("Нет данных для выгрузки: запрос не открыт."));
    const QByteArray bytes = exportBytes(*t, exportFormatOf(path), model.caption());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or failed commit throws without touching an existing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
}

// An empty path means the chooser was cancelled. The suffix is added only when missing, compared
// case-insensitively: "t.XLSX" stays as it is, while "t" becomes "t.xlsx".
void CrossTableWidget::exportAs(const QString& filter, const QString& suffix) {
    QString path = chooseFile ? chooseFile(filter)
                              : QFileDialog::getSaveFileName(this, QStringLiteral("Выгрузка кросс-таблицы"), {}, filter);
    if (path.isEmpty()) return;
    if (!path.endsWith(u'.' + suffix, Qt::CaseInsensitive)) path += u'.' + suffix;
    try {
        try {
            exportTo(path);
        } catch (const SheetTooLarge& tooLarge) {
            // A table too wide for a sheet may fit it on its side.
            if (!tooLarge.fitsSwapped) throw;
            // The user is asked only when the swapped table would fit; otherwise the error is
            // rethrown to the outer handler.
            const auto answer = QMessageBox::question(
                this, QStringLiteral("Аналитика"),
                tooLarge.text + QStringLiteral("\n\nПоменять местами строки и столбцы и выгрузить?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            if (answer != QMessageBox::Yes) return;
            // The swap changes the live slice, so the widget keeps showing the swapped table after
            // the export.
            changeSlice([](Slice& s) { s.swapAxes(); });
            exportTo(path);
        }
    } catch (const Error& failure) {
        report(failure.text);
    }
}

} // namespace tav::analytics
