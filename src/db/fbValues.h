#pragma once
// Reading and writing single values in Firebird message buffers (private to the data layer).
#include "statement.h"

#include <QVariant>

namespace Firebird { class IMessageMetadata; class ITransaction; }

namespace tav {

class Database;

// Describes column `index` of a message as the program sees it.
ColumnInfo describeColumn(Firebird::IMessageMetadata* meta, unsigned index);

// The value at `data` (its null flag already checked by the caller); a text
// blob is read in the transaction that read the row, or given as its BlobId
// when `textBlobIds` is set.
QVariant readValue(Database& db, Firebird::ITransaction* transaction, const ColumnInfo& column,
                   const unsigned char* data, bool textBlobIds = false);

// Writes `value` at `data` in the column's type; returns false for NULL (the
// caller sets the null flag). `what` names the value in the genitive for
// error messages ("поля «Адрес»", "параметра ID").
bool writeValue(Database& db, const ColumnInfo& column, const QVariant& value, unsigned char* data,
                const QString& what);

QByteArray readBlobBytes(Database& db, Firebird::ITransaction* transaction, const BlobId& id);

} // namespace tav
