#pragma once
// Reading the change journal: the changes a filter picks (the journal window,
// its exports and tav-cli journal all read through here) and the history of
// one record, followed back through the edits of its key.
#include "journalFormat.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tav {

class Database;

struct JournalFilter {
    QDate from;          // invalid: from the first change
    QDate to;            // the whole day; invalid: up to now
    QString user;        // a user's name, any case; empty: everybody
    QString table;       // a table's name (PAY); empty: every table
    // A record's key text ("17", "17/2026-03-05 10:15:00.0000"), or its
    // leading part: "17" in PAY picks every payment of person 17.
    QString key;
    bool operator==(const JournalFilter&) const = default;
};

struct JournalEntry {
    QDateTime changedAt;
    QString user;
    QString role;
    QString clientAddress;
    qint64 transaction = 0;
    QString table;
    QString key;
    QString oldKey;            // the key before an update that changed it; else empty
    QString kind;              // I, U or D
    QVariant person;           // the person the row belongs to, when there is one
    QList<FieldChange> changes;
    bool operator==(const JournalEntry&) const = default;
};

// The changes the filter picks, in the order they were made. Throws Error
// (a Russian text) when the journal cannot be read.
QList<JournalEntry> readJournal(Database& db, const JournalFilter& filter);

// Every change of the record of `table` known now by `key`: those under that
// key, and before an update that gave it the key, those under the key it had.
QList<JournalEntry> recordHistory(Database& db, const QString& table, const QString& key);

// The users who made changes, for the window's list.
QStringList journalUsers(Database& db);

} // namespace tav
