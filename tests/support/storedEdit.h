#pragma once
// An edit of a stored row as a user makes it: values typed into the current row
// of a list, the row posted, and then what the database holds. Every column an
// update writes gets a new value, so an update that forgets one is caught.
#include "database.h"
#include "dataset.h"

#include <QDateTime>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <cmath>

namespace tav::test {

// Whether what the database gives back is the value that was written: numbers
// by value, dates and times as such, texts as texts.
inline bool sameStored(const QVariant& written, const QVariant& stored) {
    if (written.isNull() || stored.isNull()) return written.isNull() == stored.isNull();
    switch (written.typeId()) {
    case QMetaType::Double: return std::abs(written.toDouble() - stored.toDouble()) < 1e-9;
    case QMetaType::Bool: return written.toBool() == stored.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return written.toLongLong() == stored.toLongLong();
    case QMetaType::QDate: return written.toDate() == stored.toDate();
    case QMetaType::QDateTime: return written.toDateTime() == stored.toDateTime();
    default: return written.toString() == stored.toString();
    }
}

// Sets `values` on the current row of `list` and posts it; the row of `table`
// that `where` finds with `key` must then hold every one of them.
inline void expectEditStored(Dataset& list, Database& db, const QString& table, const QString& where,
                             const QVariantMap& key, const QVariantMap& values) {
    ASSERT_GE(list.currentRow(), 0) << table.toStdString();
    for (auto [name, value] : values.asKeyValueRange()) list.setValue(name, value);
    list.post();
    EXPECT_EQ(list.state(), Dataset::State::Browse) << table.toStdString();
    const QStringList columns = values.keys();
    const QList<QVariantList> rows =
        db.select(QStringLiteral("select %1 from %2 where %3").arg(columns.join(u", "), table, where), key);
    ASSERT_EQ(rows.size(), 1) << table.toStdString() << " where " << where.toStdString();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant written = values.value(columns[i]);
        EXPECT_TRUE(sameStored(written, rows[0][i]))
            << table.toStdString() << '.' << columns[i].toStdString() << ": written "
            << written.toString().toStdString() << ", stored " << rows[0][i].toString().toStdString();
    }
}

} // namespace tav::test
