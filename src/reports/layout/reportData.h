#pragma once
// Where a report's queries get their rows. The program's source reads the
// application's database: a query must be a plain select that cannot draw or
// set a generator value (StoredSelectGuard: any other statement is refused
// before it runs) and reads through the connection's read-only reading path,
// so a template, which anyone with the designer can change, cannot change
// records.
#include "reportTemplate.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace tav {
class Database;
class StoredSelectGuard;
}

namespace tav::report {

struct QueryRows {
    QStringList columns;   // upper case
    QList<QVariantList> rows;
};

class ReportData {
public:
    virtual ~ReportData() = default;
    // Runs the query; `parameter` gives the value of each of its :parameters.
    virtual QueryRows run(const Query& query, const std::function<QVariant(const QString& name)>& parameter) = 0;
};

class DatabaseReportData final : public ReportData {
public:
    explicit DatabaseReportData(Database& db);
    ~DatabaseReportData() override;
    QueryRows run(const Query& query, const std::function<QVariant(const QString&)>& parameter) override;

private:
    std::unique_ptr<StoredSelectGuard> guard;   // reads the database's objects once per report
};

} // namespace tav::report
