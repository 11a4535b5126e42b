#include "reportData.h"

#include "database.h"
#include "statement.h"
#include "storedSelect.h"

namespace tav::report {

DatabaseReportData::DatabaseReportData(Database& db) : guard(std::make_unique<StoredSelectGuard>(db)) {}

DatabaseReportData::~DatabaseReportData() = default;

QueryRows DatabaseReportData::run(const Query& query, const std::function<QVariant(const QString&)>& parameter) {
    std::unique_ptr<Statement> statement;
    try {
        statement = guard->prepare(query.sql);
    } catch (const RefusedStatement& refused) {
        throw Error(refused.reason + u'.');   // the engine names the query in front
    }
    statement->setParams(parameter);
    QueryRows result;
    for (const ColumnInfo& c : statement->columns()) result.columns.append(c.name.toUpper());
    result.rows = statement->fetchAll();
    // Binary blobs come as ids; a report shows pictures only from its own objects.
    return result;
}

} // namespace tav::report
