#pragma once

#include <QString>

namespace tav {

class Database;

// Reads every row of a select through Firebird's own interface, leaving the
// values in the message buffer: the baseline the data layer is measured
// against. Returns the rows read.
int bareFetch(Database& db, const QString& select);

} // namespace tav
