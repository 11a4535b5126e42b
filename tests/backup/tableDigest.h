#pragma once
// What a database holds, table by table: the number of rows and a digest of
// their values (rows in the order of their text, so the physical order does
// not count), for comparing a database with its restored copy.
#include "database.h"

#include <QByteArray>
#include <QMap>

namespace tav::test {

struct TableDigest {
    qint64 rows = 0;
    QByteArray sha1;
    bool operator==(const TableDigest&) const = default;
};

QMap<QString, TableDigest> digestTables(Database& db);

} // namespace tav::test
