/*
 * Builds, for each user table, a row count and a SHA-1 over the rows' text: each value is written
 * as text, the values of a row joined, the rows sorted and joined, and the result hashed.
 */
#include "tableDigest.h"

#include "databaseBackup.h"
#include "statement.h"

#include <QCryptographicHash>
#include <QDate>
#include <QStringList>

#include <algorithm>

namespace tav::test {
namespace {

QString valueText(Database& db, const QVariant& value) {
    if (value.isNull()) return QStringLiteral("<null>");
    // Blob ids are read through the connection and written as hex, so the blob's content counts,
    // not its id.
    if (value.metaType() == QMetaType::fromType<BlobId>())
        return QString::fromLatin1(db.readBlob(value.value<BlobId>()).toHex());
    if (value.metaType().id() == QMetaType::QByteArray) return QString::fromLatin1(value.toByteArray().toHex());
    return value.toString();
}

} // namespace

QMap<QString, TableDigest> digestTables(Database& db) {
    QMap<QString, TableDigest> tables;
    for (const QString& table : backup::userTables(db)) {
        QStringList rows;
        for (const QVariantList& row : db.select(QStringLiteral("select * from \"%1\"").arg(table))) {
            QStringList values;
            for (const QVariant& value : row) values.append(valueText(db, value));
            // Control characters separate values here and rows below, so ("a","bc") and ("ab","c")
            // give different texts.
            rows.append(values.join(QChar(0x1f)));
        }
        // Sorting makes the digest independent of the order the rows come back in.
        std::sort(rows.begin(), rows.end());
        tables[table] = {rows.size(), QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(),
                                                               QCryptographicHash::Sha1)};
    }
    return tables;
}

} // namespace tav::test
