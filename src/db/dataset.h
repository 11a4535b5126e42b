#pragma once
// A dataset: the rows of a SELECT held in memory, with the statements that
// write them back, named conditions, a master list and the record states of
// an editable grid. Every post and delete runs in a short transaction of its
// own and is committed at once.
//
// Several users may change the same rows. An update first reads the stored
// row under a lock and compares it with the row as it was read: a column
// that somebody else changed and this user did not is taken over, one that
// both changed differently is a conflict; an update or delete that touches no
// row means the row is gone. Either way the post fails and what was typed
// stays in the row.
#include "fieldDef.h"
#include "statement.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace tav {

class Database;


class Dataset final : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    struct Statements {
        QString select;    // named parameters come from the master or setParam
        QString insert;    // parameters: COL, NEW_COL, OLD_COL, MAS_COL
        QString update;
        QString remove;
        QString refresh;   // reads one row again, by OLD_ key parameters
    };

    Dataset(Database& db, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return db; }

    // Datasets with a tag other than 0 are opened by their window itself, not by the window base.
    void setTag(int value) { tagValue = value; }
    int tag() const { return tagValue; }

    void setStatements(const Statements& statements);
    const Statements& statements() const { return sql; }
    bool canInsert() const { return !sql.insert.isEmpty(); }
    bool canUpdate() const { return !sql.update.isEmpty(); }
    bool canDelete() const { return !sql.remove.isEmpty(); }

    // The fields that identify a row for its update and delete (the
    // generator's key field unless set).
    void setKeyFields(const QStringList& names);
    QStringList keyFields() const;

    // Named conditions: the enabled ones are joined with AND into the select's WHERE part.
    void addCondition(const QString& name, const QString& text, bool enabled = false);
    void setConditionEnabled(const QString& name, bool enabled);   // takes effect at the next reading
    // Re-reads the rows under the enabled conditions from the first row on
    // (a pending edit is posted first; it throws when that fails).
    void applyConditions();
    bool isConditionEnabled(const QString& name) const;
    bool hasCondition(const QString& name) const;   // names compared without regard to case
    QStringList conditionNames() const;

    // A value for a parameter of the select (or of a condition) by name.
    void setParam(const QString& name, const QVariant& value);

    void setMaster(Dataset* master);
    Dataset* master() const { return masterSet; }
    // After a post or delete here, re-read the master's current row (so its
    // computed columns follow). On by default for a detail list.
    void setRefreshMasterOnPost(bool on) { refreshMaster = on; }
    // A detail list re-reads its rows only once its master's current row has
    // stood still this many milliseconds (0, the default: at every move), so
    // that moving through the master costs no reading per row. Meanwhile it is
    // closed; a new row or a change asked of it reads the rows at once.
    void setFollowDelay(int milliseconds) { followDelay = milliseconds; }
    bool isFollowPending() const;
    void followMasterNow();               // the delayed re-read, now (when one is pending)

    // A new row's key comes from the generator just before its first post.
    void setGenerator(const QString& generator, const QString& keyField);
    // Empty texts are stored as NULL (on by default).
    void setEmptyStringsAsNull(bool on) { emptyAsNull = on; }

    // Field definitions. Define before open to set labels and behaviour; the
    // query's columns come first, calculated and lookup fields after them.
    FieldDef& field(const QString& name);               // created when missing
    const QList<FieldDef>& fields() const { return defs; }
    int fieldIndex(const QString& name) const;         // -1 when there is none
    FieldDef& addCalculated(const QString& name, FieldKind kind, const QString& label = {});
    FieldDef& addLookup(const QString& name, const QString& keyField, Dataset* source, const QString& sourceKey,
                        const QString& resultField, const QString& label = {});

    using RowHandler = std::function<void(Dataset&, int row)>;
    void setCalcHandler(RowHandler handler) { calc = std::move(handler); }
    void setNewRowHandler(RowHandler handler) { newRow = std::move(handler); }
    // Runs when an insert starts, before the new row exists (the former row is still current).
    void setBeforeInsertHandler(std::function<void(Dataset&)> handler) { beforeInsert = std::move(handler); }

    // Reads the first `firstRows` rows when opening and the rest in batches
    // while the program is idle; whatever needs every row reads the rest first.
    // While the current row moves the batches wait (a move costs no batch),
    // unless the row comes near the last row read; they go on once the row
    // has stood still for `batchPauseMs`.
    void setFetchInBatches(int firstRows) { batchFirstRows = firstRows; }
    static constexpr int batchPauseMs = 250;
    static constexpr int rowsAheadOfMoves = 200;   // rows kept read beyond the current one
    bool isFetching() const { return pendingSelect != nullptr; }
    // Reads the rows not read yet (reading more does not change what the
    // dataset holds, only how much of it is in memory).
    void fetchRest() const;

    void open();
    void close();
    void reopen();                       // keeps the current row where it can
    bool isOpen() const { return rowState != State::Inactive; }
    State state() const { return rowState; }

    int rowCount() const { return int(rows.size()); }
    int currentRow() const { return current; }
    void setCurrentRow(int row);         // posts a pending edit first

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;
    QVariant value(const QString& name) const;   // of the current row
    QVariant oldValue(int row, const QString& name) const;
    bool isNull(int row, const QString& name) const;
    // The first row whose field holds the value, or -1.
    int locate(const QString& name, const QVariant& value) const;
    // The bytes of a binary blob, read from the database when asked for.
    QByteArray blob(int row, const QString& name);

    // Edits the row (making it current). Throws Error for a value that does not fit.
    void setValue(int row, int column, const QVariant& value);
    void setValue(const QString& name, const QVariant& value);   // the current row
    // Sets a lookup field to the row of its source whose key is given (the
    // lookup's key field takes the key). Setting a lookup by its shown text
    // cannot tell apart rows that show the same text (namesakes).
    void setLookupKey(int row, int lookupColumn, const QVariant& sourceKey);
    // For calculation handlers: sets a calculated field without editing the row.
    void setCalculated(int row, const QString& name, const QVariant& value);

    void append();                       // a new row at the end, made current
    void insert();                       // a new row before the current one
    void post();                         // throws; the row stays as edited
    void cancel();
    void remove();                       // deletes the current row; throws
    void refreshRow();                   // re-reads the current row, and the lists that follow it

signals:
    void aboutToReset();
    void reset();                        // opened, closed or re-read
    void rowAboutToBeInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowChanged(int row);
    void rowRefreshed(int row);          // re-read from the database by refreshRow
    void rowsAboutToBeAppended(int first, int last);   // read in a later batch
    void rowsAppended(int first, int last);
    // A reading failed: the list could not be read whole, or a row written
    // could not be read back; the rows held stay as they are.
    void fetchFailed(const QString& message);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void stateChanged(tav::Dataset::State state);
    void posted(int row);
    void removed();

private:
    struct Row {
        QVariantList values;
        QVariantList old;
    };

    QString effectiveSelect() const;
    struct Fetched {
        QList<ColumnInfo> columns;
        QList<QVariantList> rows;
    };
    Fetched fetch(const QString& select, const Row* context);
    void load();   // (re)reads the rows of the select, or its first batch
    void readInto(Statement& select, int count, QList<QVariantList>& fetched);
    void reportReadFailure();
    void keepPending(const Row& pending, State state, int formerIndex);
    Row rowOf(QVariantList values) const;
    void fetchBatch();
    void stopFetching();
    void pauseBatchesForMove();
    void defineQueryFields(const QList<ColumnInfo>& columns);
    QVariant paramValue(const QString& name, const Row* row) const;
    Statement& prepared(const QString& sql);
    void write(const QString& sql, Row& row);
    void takeOverStoredRow(Row& row);
    Row storedRow(const Row& row, const QString& writeSql) const;
    QString labelOf(const QString& param) const;
    QString nameForUser(int field) const;
    void recalculate(int row);
    void recalculateAll();
    void afterWrite();
    bool refreshRow(const Row& key, bool withDetails);
    bool readAgainAfterWrite(const Row& key);
    QVariantList masterLink() const;
    void masterChangedRow();
    void afterReconnect();
    void setState(State state);
    void newRowAt(int at);
    void dropCurrentRow();
    void applyMasterLink(Row& row) const;
    void masterMoved();
    void masterRowChanged();
    void postPending();
    void postDetails();
    QVariant lookupValue(const FieldDef& def, const Row& row) const;
    void rowsTouched() { locateIndex.clear(); }
    QVariant normalized(const FieldDef& def, const QVariant& value) const;
    void checkRequired(const Row& row) const;
    QVariantList keyOf(int row) const;
    int countOf(const QString& name, const QVariant& value) const;   // rows whose field holds the value
    int findKey(const QVariantList& key) const;

    Database& db;
    int tagValue = 0;
    Statements sql;
    struct Condition { QString name; QString text; bool enabled; };
    QList<Condition> conditions;
    QVariantMap params;
    Dataset* masterSet = nullptr;
    QList<QPointer<Dataset>> details;    // the lists that follow this one
    bool refreshMaster = true;
    QString generatorName;
    QString generatorKey;
    QStringList keys;
    bool emptyAsNull = true;
    QList<FieldDef> defs;
    QHash<QString, int> indexByName;
    RowHandler calc;
    RowHandler newRow;
    std::function<void(Dataset&)> beforeInsert;
    int batchFirstRows = 0;              // 0: every row at once
    Statement* pendingSelect = nullptr;  // the select whose cursor holds unread rows
    QTimer* batchTimer = nullptr;        // child; paces the batches
    int followDelay = 0;
    QTimer* followTimer = nullptr;       // child; runs while the master's current row moves
    QList<Row> rows;
    int current = -1;
    QVariantList loadedLink;             // the master's values the rows were read with
    QString readFailure;                 // why the last reading stopped early
    State rowState = State::Inactive;
    std::map<QString, std::unique_ptr<Statement>> statementCache;
    QHash<QString, BlobId> storedNotes;  // notes a post writes back unchanged, by parameter name
    mutable QHash<int, QHash<QString, int>> locateIndex;   // field -> value text -> first row
};

} // namespace tav
