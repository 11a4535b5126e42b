// Reading a dataset's rows: all at once, or the first ones at once and the
// rest in batches while the program is idle; reading them again without
// losing a row being typed; and reading them again on a renewed connection.
#include "dataset.h"

#include "database.h"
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
    readFailure.clear();
    Statement& select = prepared(effectiveSelect());
    select.setParams([&](const QString& name) { return paramValue(name, nullptr); });
    select.openCursor();
    loadedLink = masterLink();
    defineQueryFields(select.columns());
    QList<QVariantList> fetched;
    readInto(select, batchFirstRows > 0 ? batchFirstRows : std::numeric_limits<int>::max(), fetched);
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

// Reads up to `count` rows; a failure on the way keeps the rows read so far
// and is told (in Russian, with the number of rows read) once the list is shown.
void Dataset::readInto(Statement& select, int count, QList<QVariantList>& fetched) {
    try {
        select.fetch(count, fetched);
    } catch (const Error& failure) {
        select.closeCursor();
        readFailure = QStringLiteral("Список прочитан не полностью (прочитано строк: %1). %2")
                          .arg(rowCount() + fetched.size())
                          .arg(failure.text);
    }
}

void Dataset::reportReadFailure() {
    if (readFailure.isEmpty()) return;
    const QString message = std::exchange(readFailure, QString());
    emit fetchFailed(message);
}

// Appends the next batch of rows; the model and the grids hear of them as new rows.
void Dataset::fetchBatch() {
    constexpr int batchRows = 500;
    if (!pendingSelect) return;
    QList<QVariantList> fetched;
    readInto(*pendingSelect, batchRows, fetched);
    if (!pendingSelect->cursorOpen()) pendingSelect = nullptr;
    else batchTimer->start(0);
    if (fetched.isEmpty()) return;
    const int first = rowCount(), last = first + int(fetched.size()) - 1;
    emit rowsAboutToBeAppended(first, last);
    for (QVariantList& values : fetched) rows.append(rowOf(std::move(values)));
    rowsTouched();
    for (int r = first; r <= last; ++r) recalculate(r);
    emit rowsAppended(first, last);
    reportReadFailure();
}

// A key held down moves the row every few tens of milliseconds: a batch read
// between two moves would make each of them wait for the database. The next
// batch comes once the row stands still, or at once where the row nears the
// end of what is read (the view needs those rows to move on).
void Dataset::pauseBatchesForMove() {
    if (!pendingSelect || !batchTimer) return;
    const bool nearEnd = rowCount() - 1 - current < rowsAheadOfMoves;
    batchTimer->start(nearEnd ? 0 : batchPauseMs);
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

// The key of a row as it is stored (a key being typed is not stored yet).
QVariantList Dataset::keyOf(int row) const {
    QVariantList key;
    if (row < 0 || row >= rowCount()) return key;
    const QStringList names = keyFields().isEmpty() && !defs.isEmpty() ? QStringList{defs[0].name} : keyFields();
    for (const QString& name : names) key.append(rows[row].old.value(fieldIndex(name)));
    return key;
}

int Dataset::findKey(const QVariantList& key) const {
    if (key.isEmpty() || std::all_of(key.begin(), key.end(), [](const QVariant& v) { return v.isNull(); })) return -1;
    const QStringList names = keyFields().isEmpty() && !defs.isEmpty() ? QStringList{defs[0].name} : keyFields();
    if (names.size() == 1) return locate(names[0], key[0]);
    fetchRest();
    for (int r = 0; r < rowCount(); ++r) {
        bool same = true;
        for (qsizetype k = 0; k < names.size() && same; ++k) same = rows[r].old.value(fieldIndex(names[k])) == key[k];
        if (same) return r;
    }
    return -1;
}

// Reads the rows again and keeps the current row where it can. A row being
// typed stays as typed (with the values it was read with, so that a post
// still notices what others changed meanwhile), unless the list now belongs
// to another master row.
void Dataset::reopen() {
    if (!isOpen()) { open(); return; }
    const State pendingState = rowState;
    const std::optional<Row> pending = rowState != State::Browse ? std::optional<Row>(rows[current]) : std::nullopt;
    const QVariantList key = keyOf(current);
    const QVariantList formerLink = loadedLink;
    const int formerIndex = current;
    emit aboutToReset();
    load();
    const int found = findKey(key);
    current = rows.isEmpty() ? -1 : (found >= 0 ? found : std::clamp(formerIndex, 0, rowCount() - 1));
    if (pending && loadedLink == formerLink) keepPending(*pending, pendingState, formerIndex);
    else setState(State::Browse);
    emit reset();
    emit currentRowChanged(current);
    reportReadFailure();
}

void Dataset::keepPending(const Row& pending, State state, int formerIndex) {
    int at = -1;
    if (state == State::Edit) {
        QVariantList key;
        const QStringList names = keyFields().isEmpty() ? QStringList{defs[0].name} : keyFields();
        for (const QString& name : names) key.append(pending.old.value(fieldIndex(name)));
        at = findKey(key);
    }
    if (at >= 0) {
        rows[at] = pending;
    } else {   // a new row, or one that is gone: back where it was
        fetchRest();
        at = std::clamp(formerIndex, 0, rowCount());
        rows.insert(at, pending);
    }
    rowsTouched();
    recalculate(at);
    current = at;
    setState(state);
}

// A renewed connection: the rows are read again, rows being typed kept.
void Dataset::afterReconnect() {
    if (batchTimer) batchTimer->stop();
    pendingSelect = nullptr;   // its cursor went with the old connection
    if (!isOpen() || masterSet) return;   // a detail follows its master's new reading
    try {
        reopen();
    } catch (const Error& failure) {
        emit fetchFailed(failure.text);
    }
}

} // namespace tav
