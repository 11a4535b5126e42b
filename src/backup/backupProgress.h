#pragma once
// Reads the verbose lines of a backup or a restore: how far it has come (the
// tables announced in the metadata part, the tables whose data is done) and
// how many records each table's data part reported.
#include <QMap>
#include <QString>

namespace tav::backup {

struct BackupProgress {
    int tables = 0;       // tables announced so far ("writing table" / "restoring table")
    int tablesDone = 0;   // tables whose data has begun ("... data for table")
    qint64 bytesDone = 0;    // of the backup file, for a restore that reads it itself
    qint64 bytesTotal = 0;
    QString line;         // the line just read
};

class ProgressReader final {
public:
    // Takes one line; true when it moved the progress on.
    bool read(const QString& line);
    void setBytes(qint64 done, qint64 total) { now.bytesDone = done; now.bytesTotal = total; }
    const BackupProgress& progress() const { return now; }
    // The records each table's data part reported, by table name.
    const QMap<QString, qint64>& records() const { return recordCounts; }

private:
    BackupProgress now;
    QString currentTable;
    QMap<QString, qint64> recordCounts;
};

} // namespace tav::backup
