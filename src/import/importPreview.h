#pragma once
// The preview of an import: every data row of the sheet with its fate (a new
// record, an update of a stored one, no change, or refused with the reason),
// decided against the records already stored. Nothing is written here.
#include "columnMatch.h"

#include <QVariantMap>

namespace tav {
class Database;
}

namespace tav::import {

enum class Fate { New, Update, Unchanged, Refused };

QString fateLabel(Fate fate);

struct RowPlan {
    qsizetype sourceRow = 0;   // 0-based row of the sheet
    Fate fate = Fate::Refused;
    QString reason;            // Russian, for a refused row
    QVariantMap values;        // the columns to write: QString, qint64 (kopecks for money), QDate, QDateTime
    QVariant key;              // the stored record an update changes: an ID, a plate, or "member|stamp"
};

struct Preview {
    const ImportKind* kind = nullptr;
    ColumnMatch match;
    QString key;               // the key the rows were looked up by
    QList<RowPlan> rows;

    int count(Fate fate) const;
};

// The fields a kind cannot go without; a missing one is named in an ImportError.
void checkRequiredColumns(const ImportKind& kind, const ColumnMatch& match);

// `key`: one of the kind's keys; empty for the default (for persons: the
// number when the sheet has that column filled in, else the name).
Preview buildPreview(Database& db, const ImportKind& kind, const Sheet& sheet, const ColumnMatch& match,
                     const QString& key = {});

// The key used when none is chosen.
QString defaultKey(const ImportKind& kind, const Sheet& sheet, const ColumnMatch& match);

} // namespace tav::import
