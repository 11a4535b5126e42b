#pragma once
// The data query behind the cross-table: a stored statement run read-only,
// its rows streamed into the cube in batches. Only a plain SELECT that cannot
// draw or set a generator value runs (StoredSelectGuard).
#include <QObject>
#include <QString>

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

    // Runs the statement and fills the cube with its rows. On any failure the
    // cube is left empty and the error (the server's, translated) is thrown.
    void open(Cube& cube);
    void close(Cube& cube);
    bool isOpen() const { return opened; }

private:
    Database& db;
    QString text;
    bool opened = false;
};

} // namespace tav::analytics
