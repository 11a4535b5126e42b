#include "backupProgress.h"

#include <QRegularExpression>

namespace tav::backup {

bool ProgressReader::read(const QString& line) {
    static const QRegularExpression table(QStringLiteral("^gbak:\\s*(writing|restoring) table (\\S+)$"));
    static const QRegularExpression data(QStringLiteral("^gbak:\\s*(writing|restoring) data for table (\\S+)$"));
    static const QRegularExpression records(QStringLiteral("^gbak:\\s*(\\d+) records (written|restored)$"));
    now.line = line;
    if (const auto found = data.match(line); found.hasMatch()) {
        currentTable = found.captured(2);
        recordCounts[currentTable] = 0;
        ++now.tablesDone;
        return true;
    }
    if (const auto found = table.match(line); found.hasMatch()) {
        // A table without records gets no data part: it stays at none.
        if (!recordCounts.contains(found.captured(2))) recordCounts.insert(found.captured(2), 0);
        ++now.tables;
        return true;
    }
    // A large table reports every so many records; the last report is its count.
    if (const auto found = records.match(line); found.hasMatch() && !currentTable.isEmpty())
        recordCounts[currentTable] = found.captured(1).toLongLong();
    return false;
}

} // namespace tav::backup
