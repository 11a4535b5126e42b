/*
 * Opens the change history of a dataset's current record. The journaled table is found from the
 * table name in the dataset's delete statement. The record's key is built from the row's old key
 * values, and the journal entries for that table and key are shown in a JournalView. The view sits
 * inside a dialog that owns the JournalTexts it formats with.
 */
#include "recordHistory.h"

#include "dataset.h"
#include "journalEntries.h"
#include "journalSchema.h"
#include "journalTexts.h"
#include "error.h"
#include "journalView.h"

#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tav {

const JournaledTable* journaledTableOf(const Dataset& data) {
    // Captures the table name that follows "delete from" at the start of the statement, in any
    // case and with optional quotes; a statement without it gives nullptr.
    static const QRegularExpression deleteFrom(QStringLiteral("^\\s*delete\\s+from\\s+\"?([A-Za-z0-9_$]+)\"?"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = deleteFrom.match(data.statements().remove);
    return m.hasMatch() ? journaledTable(m.captured(1)) : nullptr;
}

QString journalKeyOf(const Dataset& data, int row, const JournaledTable& table) {
    QVariantList values;
    // Values come from oldValue, in the order of table.key, and journalKey joins them into the
    // journal's key text.
    for (const QString& column : table.key) values.append(data.oldValue(row, column));
    return journalKey(values);
}

RecordHistoryDialog::RecordHistoryDialog(Dataset& data, QWidget* parent)
    : QDialog(parent), texts(std::make_unique<JournalTexts>(data.database())) {
    const JournaledTable* table = journaledTableOf(data);
    // Thrown before any widget is built, so the caller gets the Error and no dialog is shown.
    if (!table || data.currentRow() < 0) throw Error(QStringLiteral("У этой записи нет истории изменений."));
    const QString key = journalKeyOf(data, data.currentRow(), *table);
    QList<JournalEntry> history = recordHistory(data.database(), table->name, key);

    setObjectName(QStringLiteral("dlgRecordHistory"));
    setWindowTitle(QStringLiteral("История изменений: %1, запись %2").arg(journalTableTitle(table->name), key));
    auto* layout = new QVBoxLayout(this);
    view = new JournalView(this);
    layout->addWidget(view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog owns texts for its whole life, which the view's pointer to it relies on.
    view->setEntries(std::move(history), *texts);
    resize(1100, 600);
}

RecordHistoryDialog::~RecordHistoryDialog() = default;

void showRecordHistory(QWidget* parent, Dataset& data) {
    auto* dialog = new RecordHistoryDialog(data, parent);
    // The dialog is freed when closed; an Error from the constructor reaches the caller before
    // anything is shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace tav
