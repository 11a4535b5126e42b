#pragma once
// Decides the fate of one row after another, remembering the rows seen so far
// (a second row for the same record is refused as a duplicate).
#include "importPreview.h"
#include "rowValues.h"
#include "storedRecords.h"

namespace tav::import {

class RowPlanner {
public:
    RowPlanner(const ImportKind& kind, const StoredRecords& stored, QString key);

    RowPlan plan(qsizetype sourceRow, RowValues read);

private:
    void planPerson(RowPlan& plan);
    void planBox(RowPlan& plan);
    void planCar(RowPlan& plan);
    void planPayment(RowPlan& plan);

    // Marks the row refused, adding the reason to those found before.
    static void refuse(RowPlan& plan, const QString& reason);
    // No value and no unreadable cell for the field: the row lacks it.
    bool absent(const RowPlan& plan, const QString& field) const;
    // Refuses the row when another one already had this key.
    bool firstWith(const QString& key, RowPlan& plan);
    // Replaces PERSON (a name) by the number field, or refuses the row.
    bool resolvePerson(RowPlan& plan, const QString& numberField, bool byName);
    // New, or an update of `stored` (unchanged when every value is the same).
    void compareWith(const QVariantMap* stored, RowPlan& plan);

    const ImportKind& kind;
    const StoredRecords& stored;
    QString key;
    QHash<QString, qsizetype> seen;           // key -> sheet row of the first row with it
    QSet<qint64> personIdsTaken;              // numbers of new persons given in the file
    QSet<QString> paymentsMatched;            // stored payments a row without a time has found
    QSet<QString> stampsTaken;                // payment keys the rows so far will write
    QStringList failedFields;                 // its fields whose cells did not read
    bool unreadable = false;                  // the current row has cells that did not read
};

} // namespace tav::import
