/*
 * Stacks a DataGrid of journal entries over a three-column QTableWidget that lists the current
 * entry's changed fields. setEntries feeds the entries through JournalModel, makes the last row
 * current and fills the lower table. After that, each row change in the grid calls showChange. The
 * JournalTexts given to setEntries is kept as a raw pointer and used on every row change, so the
 * caller must keep it alive while these entries are shown.
 */
#include "journalView.h"

#include "dataGrid.h"
#include "journalModel.h"
#include "journalTexts.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

namespace tav {

JournalView::JournalView(QWidget* parent) : QSplitter(Qt::Vertical, parent), model(new JournalModel(this)) {
    list = new DataGrid(this);
    list->setObjectName(QStringLiteral("JournalGrid"));
    list->setModel(model);
    const QFontMetrics metrics(font());
    // Sized to a sample full date and time in the widget's font, plus 16 pixels of margin.
    const int stampWidth = metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16;
    // The field names are the ones JournalModel reports under Role::Field, in the same order; the
    // first column's footer counts the rows.
    list->setColumns({
        {.fieldName = QStringLiteral("CHANGED_AT"), .width = stampWidth, .footer = GridColumn::Footer::Count},
        {.fieldName = QStringLiteral("USER_NAME"), .width = 110},
        {.fieldName = QStringLiteral("ROLE_NAME"), .width = 80},
        {.fieldName = QStringLiteral("CLIENT_ADDRESS"), .width = 100},
        {.fieldName = QStringLiteral("TABLE_NAME"), .width = 90},
        {.fieldName = QStringLiteral("RECORD_KEY"), .width = 190},
        {.fieldName = QStringLiteral("PERSON"), .width = 170},
        {.fieldName = QStringLiteral("KIND"), .width = 90},
        {.fieldName = QStringLiteral("FIELDS"), .width = 260},
        {.fieldName = QStringLiteral("TRANSACTION_ID"), .width = 80},
    });
    list->setRowHighlight(true);
    list->setIncrementalSearch(true);
    connect(list, &DataGrid::currentRowChanged, this, &JournalView::showChange);

    fields = new QTableWidget(0, 3, this);
    fields->setObjectName(QStringLiteral("JournalFields"));
    fields->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Было"), QStringLiteral("Стало")});
    fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fields->setWordWrap(true);
    fields->verticalHeader()->hide();
    fields->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fields->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    fields->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fields->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    fields->setColumnWidth(0, 260);

    addWidget(list);
    addWidget(fields);
    setStretchFactor(0, 3);
    setStretchFactor(1, 2);
}

void JournalView::setEntries(QList<JournalEntry> entries, JournalTexts& texts) {
    // Set before the model is filled, so any showChange triggered from here already has the texts.
    shownTexts = &texts;
    model->setEntries(std::move(entries), texts);
    // With no entries, last is -1: no row is made current and showChange(-1) only empties the
    // field table.
    const int last = model->rowCount() - 1;
    if (last >= 0) list->setCurrentRow(last);
    showChange(last);
}

const QList<JournalEntry>& JournalView::entries() const { return model->entries(); }

void JournalView::showChange(int row) {
    // Cleared first, so an out-of-range row, or no texts yet, leaves the table empty instead of
    // showing the previous change.
    fields->setRowCount(0);
    if (row < 0 || row >= model->rowCount() || !shownTexts) return;
    const JournalEntry& e = model->entries().at(row);
    fields->setRowCount(int(e.changes.size()));
    for (int r = 0; r < e.changes.size(); ++r) {
        const FieldChange& c = e.changes[r];
        // Label, value before and value after; a NULL side shows as an empty cell.
        const QString texts[] = {journalColumnLabel(e.table, c.column), shownTexts->value(e.table, c.column, c.before),
                                 shownTexts->value(e.table, c.column, c.after)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // The tooltip repeats the full text, since long values may not fit the cell.
            item->setToolTip(texts[column]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            fields->setItem(r, column, item);
        }
    }
}

} // namespace tav
