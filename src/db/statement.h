#pragma once
// A prepared statement of the program, with named parameters. It runs in the
// connection's current transaction (the open write transaction, else the
// read-only one) and prepares itself again after the connection was renewed.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace tav {

class Database;

// A column of a statement's result as the server describes it.
struct ColumnInfo {
    QString name;       // the alias: what the program calls the column
    QString field;      // the table column behind it, if any
    QString relation;   // the table behind it, if any
    int type = 0;       // the server's SQL type code
    int subType = 0;    // blob subtype (0 binary, 1 text)
    int length = 0;     // bytes in the message (characters for WIN1251 texts)
    int scale = 0;      // negative for NUMERIC and DECIMAL
    int charset = 0;
    bool nullable = true;

    bool isText() const;
    bool isTextBlob() const;
    bool isBinaryBlob() const;
    bool isInteger() const;   // an exact number without decimals
    bool isNumber() const;
    bool isDate() const;
    bool isTimestamp() const;
    bool isBoolean() const;
    double largestMagnitude() const;   // of a number column; 0 for other kinds
};

// A binary blob that has not been read yet: rows carry it instead of the bytes
// (photos are large and seldom looked at). Bound as a parameter, it writes the
// stored blob back as it is.
struct BlobId {
    quint32 high = 0;
    quint32 low = 0;
    bool operator==(const BlobId&) const = default;
};

class Statement final {
public:
    Statement(Database& db, const QString& sql);   // throws DbError
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return text; }
    const QStringList& paramNames() const { return names; }   // upper case, one per placeholder
    const QList<ColumnInfo>& columns() const { return outputColumns; }
    bool returnsRows() const;

    // `what` names the value in messages, in the genitive ("поля «Адрес»");
    // by default "параметра NAME".
    void setParam(int index, const QVariant& value, const QString& what = {});
    void setParams(const QVariantMap& values);   // by name, case-insensitive; a missing name binds NULL
    using Labels = std::function<QString(const QString& name)>;
    void setParams(const std::function<QVariant(const QString& name)>& valueOf, const Labels& whatOf = {});

    // Text blobs come back as their BlobId instead of their text (off by default).
    void setTextBlobsAsIds(bool on);

    // Runs a SELECT and reads every row: texts and text blobs as QString,
    // binary blobs as BlobId, numbers, dates and times as the Qt types.
    QList<QVariantList> fetchAll();
    // The same in steps: openCursor() runs the SELECT, fetch() reads up to
    // `count` more rows and closes the cursor after the last one.
    void openCursor();
    QList<QVariantList> fetch(int count);
    // The same, appending to `into`; a failure keeps the rows appended so far.
    void fetch(int count, QList<QVariantList>& into);
    bool cursorOpen() const;
    void closeCursor();
    // Runs a statement without a cursor; a singleton result (EXECUTE PROCEDURE,
    // RETURNING) comes back as one row, otherwise the row is empty.
    QVariantList execute();
    // Rows touched by the last execute().
    quint64 affectedRows();
    // Whether the statement is an UPDATE or DELETE (which must touch a row).
    bool changesRows() const;

private:
    void prepareNow();
    void prepareIfRenewed();

    struct Impl;
    std::unique_ptr<Impl> impl;
    Database& db;
    QString text;
    QStringList names;
    QList<ColumnInfo> outputColumns;
};

} // namespace tav

Q_DECLARE_METATYPE(tav::BlobId)
