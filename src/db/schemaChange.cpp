/*
 * Runs single DDL statements, each in its own write transaction that is committed at once, and
 * asks the system tables whether a relation or a role of a given name exists.
 */
#include "schemaChange.h"

#include "database.h"
#include "fb.h"
#include "transaction.h"
#include "win1251.h"

#include <ibase.h>

namespace tav {

void runDdl(Database& db, const QString& sql) {
    WriteTransaction write(db);
    try {
        fb::Status st;
        db.attachment()->execute(&st, db.transaction(), 0, toWin1251(sql).constData(), SQL_DIALECT_V6, nullptr,
                                 nullptr, nullptr, nullptr);
    } catch (const Firebird::FbException& e) {
        // The Firebird exception is turned into the program's error, so commit is reached only
        // when execute succeeded.
        throw db.translate(e);
    }
    write.commit();
}

// The name is matched exactly as given, with no case folding, so callers pass names in the form
// the server stores them.
bool relationExists(Database& db, const QString& name) {
    return db.selectValue(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"),
                          {{QStringLiteral("NAME"), name}})
               .toInt() > 0;
}

bool roleExists(Database& db, const QString& name) {
    return db.selectValue(QStringLiteral("select count(*) from RDB$ROLES where RDB$ROLE_NAME = :NAME"),
                          {{QStringLiteral("NAME"), name}})
               .toInt() > 0;
}

} // namespace tav
