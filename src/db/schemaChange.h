#pragma once
// Schema changes that the program makes to a database it already has (the
// change journal, the persons' payment totals): DDL statements, each
// committed at once, and questions about what the database already holds.
#include <QString>

namespace tav {

class Database;

// Runs one DDL statement as its text is, without the program's named
// parameters (a trigger's body has colons of its own), committed at once.
// Throws DbError.
void runDdl(Database& db, const QString& sql);

bool relationExists(Database& db, const QString& name);
bool roleExists(Database& db, const QString& name);

} // namespace tav
