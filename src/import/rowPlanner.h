#pragma once
// Decides the fate of one row after another, remembering the rows seen so far
// (a second row for the same record is refused as a duplicate).
#include "importPreview.h"
#include "rowValues.h"
#include "storedRecords.h"

namespace tav::import {

class RowPlanner {
public:
    RowPlanner(const KindSpec& kind, const StoredRecords& stored, QString key);

    RowPlan plan(qsizetype sourceRow, RowValues read);

private:
    void planPerson(RowPlan& plan);
    void planBox(RowPlan& plan);
    void planCar(RowPlan& plan);
    void planPayment(RowPlan& plan);

    // Refuses the row when another one already had this key.
    bool firstWith(const QString& key, RowPlan& plan);
    // Replaces PERSON (a name) by the number field, or refuses the row.
    bool resolvePerson(RowPlan& plan, const QString& numberField, bool byName);
    // New, or an update of `stored` (unchanged when every value is the same).
    void compareWith(const QVariantMap* stored, RowPlan& plan);

    const KindSpec& kind;
    const StoredRecords& stored;
    QString key;
    QHash<QString, qsizetype> seen;           // key -> sheet row of the first row with it
    QSet<qint64> personIdsTaken;              // numbers of new persons given in the file
    QHash<QString, int> paymentsOnDay;        // "member|date" -> payments of that day so far
};

} // namespace tav::import
