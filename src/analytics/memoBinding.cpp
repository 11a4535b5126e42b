/*
 * Keeps a plain text edit in step, both ways, with one field of a dataset's current row. Dataset
 * signals reload the edit, and typing writes the text back through setValue; the loading flag
 * stops a reload from counting as typing. The binding is a child of the edit, so it is deleted
 * with it.
 */
#include "memoBinding.h"

#include "dataset.h"
#include "error.h"

#include <QPlainTextEdit>

namespace tav::analytics {

MemoBinding::MemoBinding(QPlainTextEdit& edit, Dataset& dataset, QString fieldName)
    : QObject(&edit), memo(edit), data(dataset), field(std::move(fieldName)) {
    connect(&data, &Dataset::reset, this, &MemoBinding::reload);
    connect(&data, &Dataset::currentRowChanged, this, &MemoBinding::reload);
    connect(&data, &Dataset::rowRefreshed, this, &MemoBinding::reload);
    connect(&data, &Dataset::posted, this, &MemoBinding::reload);
    connect(&data, &Dataset::stateChanged, this, [this](Dataset::State state) {
        if (state == Dataset::State::Browse) reload();   // a cancel brings the stored text back
    });
    connect(&memo, &QPlainTextEdit::textChanged, this, &MemoBinding::typed);
    reload();
}

void MemoBinding::reload() {
    // The edit is read-only while the dataset is closed or no row is current.
    memo.setReadOnly(!data.isOpen() || data.currentRow() < 0);
    const QString stored = data.value(field).toString();
    // Equal text is left untouched, so no textChanged fires and the edit keeps its cursor.
    if (memo.toPlainText() == stored) return;
    loading = true;
    memo.setPlainText(stored);
    loading = false;
}

void MemoBinding::typed() {
    if (loading || !data.isOpen() || data.currentRow() < 0) return;
    try {
        data.setValue(field, memo.toPlainText());
    } catch (const Error& failure) {
        // A failed write is reported through showError when one is set; the typed text stays until
        // the next reload.
        if (showError) showError(failure.text);
    }
}

} // namespace tav::analytics
