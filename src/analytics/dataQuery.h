#pragma once
// The data query behind the cross-table: a stored statement run read-only,
// its rows streamed into the cube in batches. Only a plain SELECT that cannot
// draw or set a generator value runs (StoredSelectGuard).
#include <QObject>
#include <QString>

#include <functional>

namespace tav {
class Database;
}

namespace tav::analytics {

class Cube;

class DataQuery final : public QObject {
    Q_OBJECT
public:
    explicit DataQuery(Database& db, QObject* parent = nullptr);

    void setStatement(const QString& sql) { text = sql; }
    const QString& statement() const { return text; }

    // Told after every batch of rows: the rows read so far and the
    // milliseconds since the statement was sent. Returning false stops the reading.
    using Progress = std::function<bool(qint64 rows, qint64 elapsedMs)>;
    void setProgress(Progress progress) { told = std::move(progress); }

    // Runs the statement and fills the cube with its rows (true). On any
    // failure the cube is left empty and the error (the server's,
    // translated) is thrown; a reading stopped by the progress leaves the
    // cube empty too (false).
    bool open(Cube& cube);
    void close(Cube& cube);
    bool isOpen() const { return opened; }

private:
    Database& db;
    QString text;
    Progress told;
    bool opened = false;
};

} // namespace tav::analytics
