/*
 * Runs the stored statement through StoredSelectGuard, opens a cursor and pulls rows into the cube
 * in batches until the cursor closes, then finishes the cube. The cube is cleared before each open
 * and again on any exception, which is rethrown. A failed open therefore leaves the cube empty and
 * opened false.
 */
#include "dataQuery.h"

#include "cube.h"
#include "database.h"
#include "error.h"
#include "statement.h"
#include "storedSelect.h"

#include <QSet>

namespace tav::analytics {

namespace {

// The number of rows fetched per call; the cube takes each batch before the next fetch.
constexpr int batchRows = 2048;

// Unique names for the cube: a column named like an earlier one gets a number.
QList<CubeColumn> cubeColumns(const QList<ColumnInfo>& columns) {
    QList<CubeColumn> result;
    QSet<QString> taken;
    for (const ColumnInfo& c : columns) {
        QString name = c.name.isEmpty() ? QStringLiteral("Поле") : c.name;
        // Suffixes count from 2 on the column's own name, so a second "Sum" becomes "Sum (2)" and
        // a third "Sum (3)".
        for (int k = 2; taken.contains(name); ++k) name = QStringLiteral("%1 (%2)").arg(c.name).arg(k);
        taken.insert(name);
        const ValueKind kind = kindOfColumn(c);
        // Only currency columns pass decimals, the column's scale with its sign flipped; every
        // other kind gets -1.
        result.append({name, kind, kind == ValueKind::Currency ? -c.scale : -1});
    }
    return result;
}

} // namespace

DataQuery::DataQuery(Database& database, QObject* parent) : QObject(parent), db(database) {
    setObjectName(QStringLiteral("fdsOLAP"));
}

void DataQuery::open(Cube& cube) {
    // Closing first drops the previous rows even if this open then fails.
    close(cube);
    try {
        const std::unique_ptr<Statement> statement = StoredSelectGuard(db).prepare(text);
        statement->openCursor();
        cube.begin(cubeColumns(statement->columns()));
        while (statement->cursorOpen()) cube.append(statement->fetch(batchRows));
        cube.finish();
    } catch (...) {
        cube.clear();
        throw;
    }
    // This is reached only after the cube is finished; an exception skips it and leaves opened
    // false.
    opened = true;
}

void DataQuery::close(Cube& cube) {
    cube.clear();
    opened = false;
}

} // namespace tav::analytics
