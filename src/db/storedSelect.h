#pragma once
// Statements that live in the database and that the program runs (the
// cross-table queries, the queries of report templates) are texts anyone with
// the query editor or the report designer can change. Such a statement runs
// only when it is a plain SELECT that cannot draw or set a generator value:
// generators live outside transactions, so the read-only transaction that
// stops every other write does not stop them.
//
// The server cannot take a right away from the program's own login (SYSDBA and
// the database's owner use every generator; a second, restricted login would
// need a password the program does not have), so the check is the program's:
//  - the text starts with SELECT or WITH and has no locking clause, read by a
//    lexer that skips comments, strings, Q-strings and quoted names as the
//    server does;
//  - the text spells GEN_ID or NEXT VALUE FOR nowhere, strings and comments
//    included, so that no reading of quotes can hide a call;
//  - the text names no procedure, function, package, view, table (its
//    computed columns) or domain (its check, worked out by a cast) whose
//    definition draws a generator, runs dynamic SQL or external code, or
//    cannot be read, directly or through the objects it uses (the server's
//    RDB$DEPENDENCIES and the stored sources, which also cover what the
//    dependencies leave out: the views and EXECUTE STATEMENT); a name with a
//    quote in it counts also in its quoted spelling;
//  - the server describes the prepared statement as a select.
// A refused statement is an Error with a Russian message; nothing of it runs.
#include "error.h"

#include <QString>

#include <memory>

namespace tav {

class Database;
class Statement;

// A statement refused before it runs: "Запрос не выполнен: " and the reason.
class RefusedStatement final : public Error {
public:
    explicit RefusedStatement(const QString& why)
        : Error(QStringLiteral("Запрос не выполнен: %1.").arg(why)), reason(why) {}
    QString reason;   // without the full stop: "выполняются только запросы SELECT, читающие данные"
};

// The checks the text alone allows: a plain SELECT without a lock and
// without a generator call. Throws RefusedStatement.
void checkStoredSelectText(const QString& sql);

class StoredSelectGuard final {
public:
    explicit StoredSelectGuard(Database& db);
    ~StoredSelectGuard();
    StoredSelectGuard(const StoredSelectGuard&) = delete;
    StoredSelectGuard& operator=(const StoredSelectGuard&) = delete;

    // The statement, checked and prepared, not run; throws RefusedStatement,
    // or DbError when the server rejects the text. The database's objects are
    // read at the first call and kept for the guard's life.
    std::unique_ptr<Statement> prepare(const QString& sql);

private:
    struct Catalog;
    const Catalog& catalog();

    Database& db;
    std::unique_ptr<Catalog> objects;
};

} // namespace tav
