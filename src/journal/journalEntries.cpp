/*
 * Reads rows of the JOURNAL table into JournalEntry values, either through a filter turned into
 * parameterised conditions or by following one record back through the changes of its key. Every
 * query goes through read. When a select fails, read explains in Russian that the journal is
 * missing or cannot be read, or else rethrows the error. Results come ordered by time, then by
 * transaction, then by the row's position in the table.
 */
#include "journalEntries.h"

#include "database.h"
#include "journalSchema.h"
#include "sqlText.h"

#include <ibase.h>

#include <QSet>

#include <algorithm>

namespace tav {

namespace {

// The order of these columns is the order of the indices entryOf reads.
const QString journalColumns = QStringLiteral(
    "select CHANGED_AT, USER_NAME, ROLE_NAME, CLIENT_ADDRESS, TRANSACTION_ID, TABLE_NAME, RECORD_KEY, OLD_KEY, KIND, "
    "PERSON_ID, CHANGES, NOTES from JOURNAL");
// RDB$DB_KEY breaks ties, so changes of one transaction at the same time keep their stored order.
const QString timeOrder = QStringLiteral(" order by CHANGED_AT, TRANSACTION_ID, RDB$DB_KEY");

JournalEntry entryOf(const QVariantList& r) {
    // CHANGES and NOTES are decoded separately and joined into one list.
    return {.changedAt = r[0].toDateTime(),
            .user = r[1].toString(),
            .role = r[2].toString(),
            .clientAddress = r[3].toString(),
            .transaction = r[4].toLongLong(),
            .table = r[5].toString(),
            .key = r[6].toString(),
            .oldKey = r[7].toString(),
            .kind = r[8].toString(),
            .person = r[9],
            .changes = decodeChanges(r[10].toString()) + decodeChanges(r[11].toString())};
}

// A failure to read says in Russian what is wrong: no journal in this
// database, or no right to read it.
QList<JournalEntry> read(Database& db, const QString& sql, const QVariantMap& params) {
    QList<QVariantList> rows;
    try {
        rows = db.select(sql, params);
    } catch (const DbError& e) {
        // A lost connection is rethrown unchanged. Otherwise a second query checks whether the
        // journal exists at all.
        if (e.kind != DbError::Kind::LostConnection && !hasJournal(db))
            throw Error(QStringLiteral("В этой базе данных нет журнала изменений: его добавляет команда "
                                       "«tav-mkdb --upgrade» от имени владельца базы."));
        if (e.codes.contains(isc_no_priv))
            throw Error(QStringLiteral("Пользователю %1 не дано право читать журнал изменений: его дает владелец "
                                       "базы данных.").arg(db.userName()));
        throw;
    }
    QList<JournalEntry> entries;
    entries.reserve(rows.size());
    for (const QVariantList& r : rows) entries.append(entryOf(r));
    return entries;
}

} // namespace

QList<JournalEntry> readJournal(Database& db, const JournalFilter& filter) {
    QStringList conditions;
    QVariantMap params;
    if (filter.from.isValid()) {
        conditions.append(QStringLiteral("CHANGED_AT >= :FROM_TIME"));
        // The from date counts from its midnight, inclusive.
        params.insert(QStringLiteral("FROM_TIME"), QDateTime(filter.from, QTime(0, 0)));
    }
    if (filter.to.isValid()) {
        conditions.append(QStringLiteral("CHANGED_AT < :TO_TIME"));
        // A to date of 2026-03-05 becomes CHANGED_AT < 2026-03-06 00:00, which takes in the whole
        // of that day.
        params.insert(QStringLiteral("TO_TIME"), QDateTime(filter.to.addDays(1), QTime(0, 0)));
    }
    if (!filter.user.isEmpty()) {
        conditions.append(QStringLiteral("upper(USER_NAME) = upper(:USER_NAME)"));
        params.insert(QStringLiteral("USER_NAME"), filter.user.trimmed());
    }
    if (!filter.table.isEmpty()) {
        conditions.append(QStringLiteral("TABLE_NAME = :TABLE_NAME"));
        params.insert(QStringLiteral("TABLE_NAME"), filter.table.toUpper());
    }
    if (!filter.key.isEmpty()) {
        conditions.append(QStringLiteral(
            "RECORD_KEY = :RECORD_KEY or OLD_KEY = :RECORD_KEY or RECORD_KEY starting with :KEY_START"));
        params.insert(QStringLiteral("RECORD_KEY"), filter.key);
        params.insert(QStringLiteral("KEY_START"), filter.key + u'/');
    }
    return read(db, withConditions(journalColumns + timeOrder, conditions), params);
}

// Works breadth-first over keys. Each earlier key is read only up to the change that replaced it,
// and followed keeps a key from being read twice even when keys form a cycle.
QList<JournalEntry> recordHistory(Database& db, const QString& table, const QString& key) {
    struct Span {
        QString key;
        QDateTime until;   // invalid: up to now
    };
    QList<Span> pending{{key, {}}};
    QSet<QString> followed{key};
    QList<JournalEntry> found;
    while (!pending.isEmpty()) {
        const Span span = pending.takeFirst();
        QString sql = journalColumns + QStringLiteral(" where TABLE_NAME = :TABLE_NAME and RECORD_KEY = :RECORD_KEY");
        QVariantMap params{{QStringLiteral("TABLE_NAME"), table.toUpper()}, {QStringLiteral("RECORD_KEY"), span.key}};
        if (span.until.isValid()) {
            sql += QStringLiteral(" and CHANGED_AT <= :UNTIL");
            params.insert(QStringLiteral("UNTIL"), span.until);
        }
        for (const JournalEntry& e : read(db, sql + timeOrder, params)) {
            // Entries found again through another key are kept once.
            if (found.contains(e)) continue;
            found.append(e);
            if (!e.oldKey.isEmpty() && !followed.contains(e.oldKey)) {
                followed.insert(e.oldKey);
                pending.append({e.oldKey, e.changedAt});
            }
        }
    }
    // Entries from the separate spans are merged by time and transaction. A stable sort keeps the
    // query order for ties.
    std::stable_sort(found.begin(), found.end(), [](const JournalEntry& a, const JournalEntry& b) {
        return std::tie(a.changedAt, a.transaction) < std::tie(b.changedAt, b.transaction);
    });
    return found;
}

QStringList journalUsers(Database& db) {
    QStringList users;
    try {
        // Any failure leaves the list empty, or partly filled if it came midway.
        for (const QVariantList& r : db.select(QStringLiteral("select distinct USER_NAME from JOURNAL")))
            users.append(r.value(0).toString());
    } catch (const Error&) {
        // No journal or no right to read it: the window says so when it reads the changes.
    }
    return users;
}

} // namespace tav
