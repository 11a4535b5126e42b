// Writing a dataset's rows back: post and delete, each in a short write
// transaction committed at once, with the check that nobody else changed or
// deleted the row meanwhile, and the re-reading of the row as it is stored.
#include "dataset.h"

#include "database.h"
#include "sqlText.h"
#include "statement.h"
#include "transaction.h"
#include "win1251.h"

#include <QScopeGuard>

namespace tav {

namespace {

const QString goneText = QStringLiteral("Запись удалена или изменена другим пользователем.");
const QString keptText = QStringLiteral(" Введенное вами осталось в строке.");

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

QString conflictText(const QStringList& fields) {
    return QStringLiteral("Запись изменена другим пользователем (%1). Введенное вами осталось в строке: "
                          "подтвердите еще раз, чтобы записать свои значения, или отмените изменения (Esc), "
                          "чтобы увидеть сохраненные.")
        .arg(fields.join(QStringLiteral(", ")));
}

} // namespace

// What was typed in the lists that follow this row is written before the row
// itself: posting a person must not drop a payment being typed under it.
void Dataset::postDetails() {
    for (Dataset* detail : std::as_const(details))
        if (detail) detail->postPending();
}

void Dataset::post() {
    if (rowState != State::Edit && rowState != State::Insert) return;
    postDetails();
    Row& r = rows[current];
    const QString& text = rowState == State::Insert ? sql.insert : sql.update;
    if (text.isEmpty()) throw Error(QStringLiteral("Эти данные нельзя изменить."));
    WriteTransaction transaction(db);
    if (rowState == State::Insert && !generatorName.isEmpty() && value(current, generatorKey).isNull()) {
        r.values[fieldIndex(generatorKey)] = db.nextValue(generatorName);
        recalculate(current);
        emit rowChanged(current);
    }
    checkRequired(r);
    const auto forgetNotes = qScopeGuard([this] { storedNotes.clear(); });
    if (rowState == State::Edit) takeOverStoredRow(r);
    write(text, r);
    transaction.commit();
    // Committed: the post stands, whatever reading the row again meets.
    const Row stored = storedRow(r, text);
    const int row = current;
    r = stored;
    recalculate(row);
    setState(State::Browse);
    const bool stillHere = sql.refresh.isEmpty() || readAgainAfterWrite(stored);
    if (stillHere) {
        rowsTouched();
        emit rowChanged(row);
        emit posted(row);
    }
    afterWrite();
}

// Reads the stored row under a lock (so nobody changes it before this
// transaction ends) and compares the columns the update writes with the row
// as it was read. What somebody else changed and this user did not is taken
// over, so the update does not undo it; a column both changed differently is
// a conflict, after which the stored values count as read, so a second post
// writes this user's values on purpose.
void Dataset::takeOverStoredRow(Row& row) {
    const UpdateParts update = updateParts(sql.update);
    if (!update.isValid() || update.where.isEmpty()) return;   // nothing to compare with
    QStringList columns;
    QList<int> fieldAt;
    for (const QString& column : update.columns) {
        const int i = fieldIndex(column);
        if (i >= 0 && defs[i].isStored() && !defs[i].calculated && !fieldAt.contains(i)) {
            columns.append(column);
            fieldAt.append(i);
        }
    }
    if (columns.isEmpty()) return;
    Statement& lock = prepared(QStringLiteral("select %1 from %2 where %3 with lock")
                                   .arg(columns.join(QStringLiteral(", ")), update.table, update.where));
    lock.setTextBlobsAsIds(true);
    lock.setParams([&](const QString& name) { return paramValue(name, &row); });
    const QList<QVariantList> found = lock.fetchAll();
    if (found.isEmpty()) throw Error(goneText + keptText);
    QStringList clashes;
    bool tookOver = false;
    QHash<int, BlobId> noteIds;
    for (qsizetype k = 0; k < fieldAt.size(); ++k) {
        const int i = fieldAt[k];
        QVariant now = found[0].value(k);
        if (defs[i].kind == FieldKind::Memo && now.userType() == qMetaTypeId<BlobId>()) {
            noteIds.insert(i, now.value<BlobId>());
            now = fromWin1251(db.readBlob(noteIds.value(i)));
        }
        if (sameValue(now, row.old[i])) continue;
        if (sameValue(row.values[i], row.old[i])) {
            row.values[i] = now;
            tookOver = true;
        } else if (!sameValue(row.values[i], now)) {
            clashes.append(defs[i].displayName());
        }
        row.old[i] = now;
    }
    // A note that stays as stored is written back as the same blob: a new
    // copy would turn the stored one into garbage that the server collects
    // while other connections may still be reading it.
    for (auto it = noteIds.cbegin(); it != noteIds.cend(); ++it)
        if (sameValue(row.values[it.key()], row.old[it.key()])) storedNotes.insert(defs[it.key()].name, it.value());
    if (tookOver) {
        rowsTouched();
        recalculate(current);
        emit rowChanged(current);
    }
    if (!clashes.isEmpty()) throw Error(conflictText(clashes));
}

void Dataset::write(const QString& text, Row& row) {
    Statement& s = prepared(text);
    s.setParams(
        [&](const QString& name) {
            const auto stored = storedNotes.constFind(name);
            return stored != storedNotes.cend() ? QVariant::fromValue(*stored) : paramValue(name, &row);
        },
        [this](const QString& name) { return labelOf(name); });
    try {
        s.execute();
    } catch (DbError& failure) {
        // The server names an empty required column; the user knows it by its label.
        const int i = failure.kind == DbError::Kind::MissingValue ? fieldIndex(failure.constraint) : -1;
        if (i >= 0) failure.text = QStringLiteral("Не заполнено поле \"%1\"").arg(nameForUser(i));
        throw;
    }
    if (s.changesRows() && s.affectedRows() == 0)
        throw Error(rowState == State::Browse ? goneText : goneText + keptText);
}

// How messages name a field: by its label. A hidden key that the user sets by
// choosing from a lookup (the driver's MEMBER_ID) goes by the lookup's label.
QString Dataset::nameForUser(int field) const {
    const FieldDef& def = defs[field];
    if (!def.visible || def.label.isEmpty())
        for (const FieldDef& other : defs)
            if (other.isLookup() && other.visible && other.lookup.keyField == def.name) return other.displayName();
    return def.displayName();
}

// How messages name a statement's parameter: by the label of its field.
QString Dataset::labelOf(const QString& param) const {
    QString name = param;
    for (const QString& prefix : {QStringLiteral("OLD_"), QStringLiteral("NEW_"), QStringLiteral("MAS_")})
        if (name.startsWith(prefix) && fieldIndex(name) < 0) name = name.mid(prefix.size());
    const int i = fieldIndex(name);
    return i < 0 ? QString() : QStringLiteral("поля «%1»").arg(defs[i].displayName());
}

// The row as the database holds it after a write: the columns the statement
// writes as typed, the others as they were stored (a key that the update
// does not write keeps its stored value, and the row is read back under it).
Dataset::Row Dataset::storedRow(const Row& row, const QString& writeSql) const {
    Row stored = row;
    const bool inserted = writeSql == sql.insert;
    const QStringList written = inserted ? insertedColumns(writeSql) : updateParts(writeSql).columns;
    if (!inserted && !written.isEmpty())
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].isStored() && !written.contains(defs[i].name)) stored.values[i] = row.old.value(i);
    stored.old = stored.values;
    return stored;
}

void Dataset::remove() {
    if (rowState == State::Insert) { cancel(); return; }
    if (current < 0) return;
    if (rowState == State::Edit) cancel();
    if (sql.remove.isEmpty()) throw Error(QStringLiteral("Эти данные нельзя удалить."));
    WriteTransaction transaction(db);
    write(sql.remove, rows[current]);
    transaction.commit();
    dropCurrentRow();
    emit removed();
    afterWrite();
}

void Dataset::refreshRow() {
    if (current < 0 || sql.refresh.isEmpty() || rowState != State::Browse) return;
    refreshRow(rows[current], true);
}

// Reads the current row again by the key in `key`; a row that is gone leaves
// the list (false). With `withDetails` the lists that follow it are read again
// too, so that rows others added there show up.
bool Dataset::refreshRow(const Row& key, bool withDetails) {
    const Fetched fresh = fetch(sql.refresh, &key);
    const int row = current;
    if (fresh.rows.isEmpty()) {   // somebody else deleted it
        dropCurrentRow();
        return false;
    }
    Row& r = rows[row];
    for (qsizetype i = 0; i < fresh.columns.size(); ++i) {
        const int column = fieldIndex(fresh.columns[i].name);
        if (column >= 0 && defs[column].fromQuery) r.values[column] = fresh.rows[0].value(i);
    }
    r.old = r.values;
    rowsTouched();
    recalculate(row);
    emit rowChanged(row);
    emit rowRefreshed(row);
    if (withDetails)
        for (Dataset* detail : std::as_const(details))
            if (detail) detail->reopen();
    return true;
}

// After a post or delete the master's row is read again, so its computed
// columns (balances) follow.
void Dataset::afterWrite() {
    if (!refreshMaster || !masterSet || masterSet->state() != State::Browse || masterSet->current < 0) return;
    masterSet->readAgainAfterWrite(masterSet->rows[masterSet->current]);
}

// Reads the current row again after a committed write (false: somebody
// deleted it). A failure is tried once more, then told as a failed reading:
// what was written is stored, and the row keeps the values as written.
bool Dataset::readAgainAfterWrite(const Row& key) {
    for (int attempt = 1;; ++attempt) {
        try {
            return refreshRow(key, false);
        } catch (const Error& failure) {
            const auto* dbFailure = dynamic_cast<const DbError*>(&failure);
            const bool lost = dbFailure && dbFailure->kind == DbError::Kind::LostConnection;
            if (attempt < 2 && !lost) continue;
            emit fetchFailed(QStringLiteral("Изменения сохранены, но прочитать запись заново не удалось: %1")
                                 .arg(failure.text));
            return true;
        }
    }
}

} // namespace tav
