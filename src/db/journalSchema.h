#pragma once
// The change journal that the database keeps by itself: a trigger on every
// register table writes one row of JOURNAL per inserted, changed or deleted
// row, in the same transaction, whatever program made the change. A row holds
// when (the server's time), who (user, role, client address), which table and
// record (its key as text), what kind of change, and each changed column's old
// and new value (journalFormat.h reads them).
//
// Only the journal triggers may add rows (INSERT is granted to them alone);
// updates and deletes are refused to everybody but the table's owner (the
// database owner who installed it) and SYSDBA, by grants and by a guard trigger.
#include <QString>
#include <QStringList>

#include <span>

namespace tav {

class Database;

struct JournaledTable {
    QString name;        // as the database spells it
    QStringList key;     // the primary key's columns, in the order of the key text
    QString person;      // the column naming the person the row belongs to
};

// MEMBER, BOX, RENTER, CAR, DRIVER and PAY.
std::span<const JournaledTable> journaledTables();
const JournaledTable* journaledTable(const QString& name);   // case-insensitive; null for another table

bool hasJournal(Database& db);

// Adds the journal to the database, or brings its triggers up to date with
// the tables' columns: safe to run again at any time. Needs the rights of the
// database owner (DDL on the register tables); throws DbError.
void installJournal(Database& db);

} // namespace tav
