/*
 * Writes a preview's new and changed rows into the kind's table inside one write transaction.
 * ImportWriter turns each row's values into an insert or update whose column list comes from the
 * kind's stored columns, and caches one prepared statement per distinct SQL text. Updates must
 * touch exactly one record or the whole write stops with an Error. For persons, the number
 * generator is moved past every known number before the first insert.
 */
#include "importWrite.h"

#include "database.h"
#include "statement.h"
#include "storedRecords.h"
#include "transaction.h"

#include <map>

#include <memory>

namespace tav::import {

namespace {

struct TableShape {
    QString table;
    QStringList keyColumns;   // what an update finds its record by
};

// Payments have no single identifying column: an update finds its row by MEMBER_ID and STAMP
// together.
TableShape shapeOf(RecordKind kind) {
    switch (kind) {
    case RecordKind::Persons: return {QStringLiteral("MEMBER"), {QStringLiteral("ID")}};
    case RecordKind::Boxes: return {QStringLiteral("BOX"), {QStringLiteral("ID")}};
    case RecordKind::Cars: return {QStringLiteral("CAR"), {QStringLiteral("GOS_NUMBER")}};
    case RecordKind::Payments: return {QStringLiteral("PAY"), {QStringLiteral("MEMBER_ID"), QStringLiteral("STAMP")}};
    }
    return {};
}

class ImportWriter {
public:
    ImportWriter(Database& db, const ImportKind& kind) : db(db), kind(kind), shape(shapeOf(kind.kind)), columns(storedColumns(kind)) {}

    // For a person without a number in the file, ID comes from GEN_MEMBER_ID; writeImport runs
    // reservePersonNumbers first so that number meets neither one given in the file nor one
    // already stored.
    void insert(QVariantMap values) {
        if (kind.kind == RecordKind::Persons) {
            if (!values.contains(QStringLiteral("ID"))) values.insert(QStringLiteral("ID"), db.nextValue(QStringLiteral("GEN_MEMBER_ID")));
            // A person moved in from the cooperative's list is a current one unless the list says otherwise.
            if (!values.contains(QStringLiteral("CHECK_INFO"))) values.insert(QStringLiteral("CHECK_INFO"), 1);
        }
        const QStringList names = written(values, {});
        QStringList parameters;
        for (const QString& name : names) parameters.append(u':' + name);
        // Parameter names equal column names, so `values` binds directly, with the names in the
        // order `written` gives.
        run(QStringLiteral("insert into %1 (%2) values (%3)").arg(shape.table, names.join(u", "), parameters.join(u", ")),
            values);
    }

    void update(QVariantMap values, const QVariant& key) {
        // With one key column, the preview's key is bound as KEY_ and the where clause matches the
        // record found then. With two key columns, as for payments, MEMBER_ID and STAMP are bound
        // from the values themselves.
        if (shape.keyColumns.size() == 1) values.insert(QStringLiteral("KEY_"), key);
        const QStringList names = written(values, shape.keyColumns);
        // Key columns never enter the set list; a row with nothing else to change is skipped
        // without the affected-rows check.
        if (names.isEmpty()) return;
        QStringList assignments, conditions;
        for (const QString& name : names) assignments.append(name + QStringLiteral(" = :") + name);
        for (const QString& column : shape.keyColumns)
            conditions.append(column + (shape.keyColumns.size() == 1 ? QStringLiteral(" = :KEY_") : QStringLiteral(" = :") + column));
        Statement& statement = run(QStringLiteral("update %1 set %2 where %3")
                                       .arg(shape.table, assignments.join(u", "), conditions.join(QStringLiteral(" and "))),
                                   values);
        // Any count other than one means the record was deleted or its key changed since the
        // preview; it throws, so writeImport never reaches its commit.
        if (statement.affectedRows() != 1)
            throw Error(QStringLiteral("Запись «%1» изменилась после просмотра; импорт отменён, ничего не записано.")
                            .arg(key.toString()));
    }

    // The generator is first moved past the numbers given in the file and
    // those already stored (a generator behind its table is not unheard of
    // after rows were typed in by hand), so that the numbers it gives the
    // other new persons meet neither.
    void reservePersonNumbers(const Preview& preview) {
        // max(ID) is null on an empty table, which toLongLong turns into 0.
        qint64 largest = db.selectValue(QStringLiteral("select max(ID) from MEMBER")).toLongLong();
        for (const RowPlan& row : preview.rows)
            if (row.fate == Fate::New) largest = qMax(largest, row.values.value(QStringLiteral("ID")).toLongLong());
        // The value returned for a step of 0 is taken as the current one, and the generator is
        // advanced by the shortfall. Example: current 100, stored max 120 and a file ID of 150
        // give a step of 50.
        const qint64 current = db.nextValue(QStringLiteral("GEN_MEMBER_ID"), 0);
        if (largest > current) db.nextValue(QStringLiteral("GEN_MEMBER_ID"), int(largest - current));
    }

private:
    // The kind's own columns present in the values, less the excluded ones; identifiers come only from the kind.
    QStringList written(const QVariantMap& values, const QStringList& excluded) const {
        QStringList names;
        for (const QString& column : columns)
            if (values.contains(column) && !excluded.contains(column)) names.append(column);
        // A person's ID, from the file or the generator, is written even when the kind's stored
        // columns leave it out, unless excluded.
        if (kind.kind == RecordKind::Persons && values.contains(QStringLiteral("ID")) && !names.contains(QStringLiteral("ID")) &&
            !excluded.contains(QStringLiteral("ID")))
            names.prepend(QStringLiteral("ID"));
        return names;
    }

    Statement& run(const QString& sql, const QVariantMap& values) {
        // Keyed by SQL text, so rows with the same set of columns reuse one prepared statement,
        // owned by the map.
        std::unique_ptr<Statement>& statement = prepared[sql];
        if (!statement) statement = db.prepare(sql);
        QVariantMap bound = values;
        const ImportField* amount = kind.field(QStringLiteral("AMOUNT"));
        // Money stays in kopecks up to here; only the bound copy is turned into rubles, e.g. 12345
        // becomes 123.45.
        if (amount && bound.contains(amount->name)) bound.insert(amount->name, double(bound.value(amount->name).toLongLong()) / 100.0);
        statement->setParams(bound);
        statement->execute();
        return *statement;
    }

    Database& db;
    const ImportKind& kind;
    TableShape shape;
    QStringList columns;
    std::map<QString, std::unique_ptr<Statement>> prepared;
};

} // namespace

ImportTotals totalsOf(const Preview& preview) {
    return {preview.count(Fate::New), preview.count(Fate::Update), preview.count(Fate::Unchanged),
            preview.count(Fate::Refused)};
}

// Unchanged and refused rows are not written but are still counted in the totals; commit is
// reached only after every new and updated row went through.
ImportTotals writeImport(Database& db, const Preview& preview) {
    WriteTransaction transaction(db);
    ImportWriter writer(db, *preview.kind);
    if (preview.kind->kind == RecordKind::Persons) writer.reservePersonNumbers(preview);
    for (const RowPlan& row : preview.rows) {
        if (row.fate == Fate::New) writer.insert(row.values);
        else if (row.fate == Fate::Update) writer.update(row.values, row.key);
    }
    transaction.commit();
    return totalsOf(preview);
}

} // namespace tav::import
