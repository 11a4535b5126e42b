#pragma once
// The records already in the database that an import compares its rows with,
// read once before the preview (a query per row would make a preview of ten
// thousand rows take minutes).
#include "importFields.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariantMap>

namespace tav {
class Database;
}

namespace tav::import {

struct StoredRecords {
    QHash<qint64, QVariantMap> persons;   // by ID: the stored columns that the kind imports
    QMultiHash<QString, qint64> personsByFullName;    // personNameKey("Иванов Иван Иванович")
    QMultiHash<QString, qint64> personsByShortName;   // personNameKey("Иванов И.И.")
    qint64 largestPersonId = 0;
    QHash<qint64, QVariantMap> boxes;     // by ID
    QHash<QString, QVariantMap> cars;     // by plateKey
    QHash<QString, QVariantMap> payments; // by paymentKey
    QMultiHash<QString, QString> paymentsByDay;   // paymentDayKey -> paymentKey of each such payment
    QHash<QString, qint64> payKindsByName;  // by normalisedTitle of PAYKIND.NAME
    QSet<qint64> payKinds;
};

// The database columns a kind writes: its fields less the derived ones.
QStringList storedColumns(const ImportKind& kind);

StoredRecords loadStored(Database& db, const ImportKind& kind);

// Keys under which records are compared.
QString personNameKey(const QString& name);
QString plateKey(const QString& plate);
QString paymentKey(qint64 person, const QDateTime& stamp);
// A payment as a row without a time finds it: the person, the day, the amount and the kind.
QString paymentDayKey(qint64 person, const QDate& day, qint64 kopecks, qint64 kind);

// "Иванов И.И." from the surname, name and patronymic, as the database's FIO does.
QString shortName(const QString& f, const QString& i, const QString& o);

} // namespace tav::import
