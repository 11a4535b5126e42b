#pragma once
// The stored analytics queries and their layouts, as the window and the
// command-line tool read them: a user other than SYSDBA sees only the
// queries whose RIGHTS is empty or names the user or the current role.
#include <QList>
#include <QString>

#include <optional>

namespace tav {
class Database;
}

namespace tav::analytics {

// The queries list, in the visibility rule's own words. (Functions, not
// globals: the window builds its statements from them while statics are
// still being made.)
QString visibleQueriesSql();
// The same list narrowed to the query numbered :OLD_ID.
QString visibleQuerySql();
// The layouts of the query :MAS_ID, by name.
QString layoutsSql();

struct StoredQuery {
    int id = 0;
    QString name;
    QString sql;
};
struct StoredLayout {
    int id = 0;
    QString name;
    QString xml;
};

// The query when the connected user may see it.
std::optional<StoredQuery> findVisibleQuery(Database& db, int id);
QList<StoredLayout> layoutsOf(Database& db, int queryId);

} // namespace tav::analytics
