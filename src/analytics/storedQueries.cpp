/*
 * Supplies the SQL for the stored analytics queries and their layouts and runs it through
 * Database::select. Each StoredQuery or StoredLayout is built from a result row by column
 * position, so the field order here must follow the SELECT lists.
 */
#include "storedQueries.h"

#include "database.h"
#include "sqlText.h"

namespace tav::analytics {

QString visibleQueriesSql() {
    return QStringLiteral(
    "SELECT\n"
    "ID,\n"
    "NAME,\n"
    "SELECT_SQL\n"
    "FROM\n"
    "ANALITIC\n"
    "where\n"
    "(current_user='SYSDBA') or\n"
    "(rights is null)\n"
    "or (rights containing current_role)\n"
    "or (rights containing current_user)\n"
    "order by id");
}

QString layoutsSql() {
    return QStringLiteral(
    "SELECT\n"
    "ID,\n"
    "ANALITIC_ID,\n"
    "NAME,\n"
    "XML\n"
    "FROM\n"
    "SHEMA\n"
    "where  ANALITIC_ID=:MAS_ID\n"
    "order by name");
}

QString visibleQuerySql() { return withConditions(visibleQueriesSql(), {QStringLiteral("ANALITIC.ID = :OLD_ID")}); }

std::optional<StoredQuery> findVisibleQuery(Database& db, int id) {
    const QList<QVariantList> rows = db.select(visibleQuerySql(), {{QStringLiteral("OLD_ID"), id}});
    // No row comes back when the id does not exist or the visibility rule hides that query from
    // the connected user.
    if (rows.isEmpty()) return std::nullopt;
    return StoredQuery{rows[0].value(0).toInt(), rows[0].value(1).toString(), rows[0].value(2).toString()};
}

QList<StoredLayout> layoutsOf(Database& db, int queryId) {
    QList<StoredLayout> layouts;
    for (const QVariantList& row : db.select(layoutsSql(), {{QStringLiteral("MAS_ID"), queryId}}))
        layouts.append({row.value(0).toInt(), row.value(2).toString(), row.value(3).toString()});
    return layouts;
}

} // namespace tav::analytics
