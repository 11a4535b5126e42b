#pragma once
// What a field may hold beyond what its column's storage holds: fixed-point
// numbers within their declared precision, money and dates of the program's
// own tables within plausible ranges, and no date the server cannot store.
#include "fieldDef.h"
#include "statement.h"

namespace tav {

class Database;

// Sets the field's limits from the column it reads (and the column's table).
void applyColumnLimits(Database& db, const ColumnInfo& column, FieldDef& def);

// Throws Error naming the field by its label when `value` (as normalized for
// the field) is outside the field's limits; `typed` is what the user gave.
void checkLimits(const FieldDef& def, const QVariant& value, const QVariant& typed);

// The last date a field takes, counted from today.
QDate latestDate(const FieldDef& def);

} // namespace tav
