#include "reportData.h"

#include "database.h"
#include "statement.h"

namespace tav::report {

QueryRows DatabaseReportData::run(const Query& query, const std::function<QVariant(const QString&)>& parameter) {
    auto statement = db.prepare(query.sql);
    if (!statement->returnsRows())
        throw Error(QStringLiteral("Запрос «%1» отчета не является выборкой (select): отчет только читает данные")
                        .arg(query.name));
    statement->setParams(parameter);
    QueryRows result;
    for (const ColumnInfo& c : statement->columns()) result.columns.append(c.name.toUpper());
    result.rows = statement->fetchAll();
    // Binary blobs come as ids; a report shows pictures only from its own objects.
    return result;
}

} // namespace tav::report
