// Reading a dataset's rows: all at once, or the first ones at once and the
// rest in batches while the program is idle.
#include "dataset.h"

#include "error.h"
#include "statement.h"

#include <QTimer>

#include <limits>

namespace tav {

Dataset::Row Dataset::rowOf(QVariantList values) const {
    Row r;
    r.values = std::move(values);
    while (r.values.size() < defs.size()) r.values.append(QVariant());
    r.old = r.values;
    return r;
}

void Dataset::load() {
    stopFetching();
    Statement& select = prepared(effectiveSelect());
    select.setParams([&](const QString& name) { return paramValue(name, nullptr); });
    select.openCursor();
    defineQueryFields(select.columns());
    QList<QVariantList> fetched = select.fetch(batchFirstRows > 0 ? batchFirstRows : std::numeric_limits<int>::max());
    rows.clear();
    rows.reserve(fetched.size());
    for (QVariantList& values : fetched) rows.append(rowOf(std::move(values)));
    rowsTouched();
    for (int r = 0; r < rowCount(); ++r) recalculate(r);
    if (!select.cursorOpen()) return;
    pendingSelect = &select;
    if (!batchTimer) {
        batchTimer = new QTimer(this);
        batchTimer->setSingleShot(true);
        connect(batchTimer, &QTimer::timeout, this, &Dataset::fetchBatch);
    }
    batchTimer->start(0);
}

// Appends the next batch of rows; the model and the grids hear of them as new rows.
void Dataset::fetchBatch() {
    constexpr int batchRows = 500;
    if (!pendingSelect) return;
    QList<QVariantList> fetched;
    try {
        fetched = pendingSelect->fetch(batchRows);
    } catch (const Error& failure) {
        stopFetching();
        emit fetchFailed(failure.text);
        return;
    }
    if (!pendingSelect->cursorOpen()) pendingSelect = nullptr;
    else batchTimer->start(0);
    if (fetched.isEmpty()) return;
    const int first = rowCount(), last = first + int(fetched.size()) - 1;
    emit rowsAboutToBeAppended(first, last);
    for (QVariantList& values : fetched) rows.append(rowOf(std::move(values)));
    rowsTouched();
    for (int r = first; r <= last; ++r) recalculate(r);
    emit rowsAppended(first, last);
}

void Dataset::fetchRest() const {
    auto* self = const_cast<Dataset*>(this);
    while (self->pendingSelect) self->fetchBatch();
}

void Dataset::stopFetching() {
    if (batchTimer) batchTimer->stop();
    if (pendingSelect) pendingSelect->closeCursor();
    pendingSelect = nullptr;
}

} // namespace tav
