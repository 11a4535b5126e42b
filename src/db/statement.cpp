/*
 * Wraps a Firebird statement prepared from the program's named-parameter SQL. The text is
 * converted to "?" placeholders in WIN1251 and prepared on the Database's attachment. Its columns
 * are described as slots giving each value's offset and null flag in one input and one output
 * message buffer. Parameters are written into the input buffer, and rows are read from the output
 * buffer after execute() or each fetchNext. Every server call goes through db.call and every
 * Firebird failure through db.translate. The generation recorded at prepare time is compared on
 * each use, so a renewed connection re-prepares the statement and drops any cursor left from the
 * old attachment.
 */
#include "statement.h"

#include <limits>

#include "database.h"
#include "fb.h"
#include "fbValues.h"
#include "sqlText.h"
#include "win1251.h"

#include <ibase.h>

namespace tav {

namespace {

// A column's description plus the positions of its value and its null indicator in the message
// buffer.
struct Slot {
    ColumnInfo column;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

QList<Slot> slotsOf(Firebird::IMessageMetadata* meta) {
    fb::Status st;
    QList<Slot> result;
    const unsigned count = meta->getCount(&st);
    for (unsigned i = 0; i < count; ++i)
        result.append({describeColumn(meta, i), meta->getOffset(&st, i), meta->getNullOffset(&st, i)});
    return result;
}

// A reading of rows that carry text blobs runs in a read-only snapshot of its
// own: the read-only read-committed transaction keeps no old record version
// alive, so once another connection has rewritten a row and the server has
// collected the version that was sent, the notes of that version are gone
// before the program comes to read them ("BLOB not found").
const unsigned char snapshotBlock[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_nowait, isc_tpb_concurrency};

bool carriesTextBlobs(const QList<Slot>& columns) {
    return std::any_of(columns.begin(), columns.end(), [](const Slot& s) { return s.column.isTextBlob(); });
}

// The null indicator is a short; any nonzero value means NULL, matching setParam, which writes -1
// or 0.
bool isNull(const QByteArray& buffer, const Slot& slot) {
    return *reinterpret_cast<const short*>(buffer.constData() + slot.nullOffset) != 0;
}

} // namespace

struct Statement::Impl {
    fb::Ref<Firebird::IStatement> statement;
    fb::Ref<Firebird::IMessageMetadata> inMeta;
    fb::Ref<Firebird::IMessageMetadata> outMeta;
    QList<Slot> inSlots;
    QList<Slot> outSlots;
    QByteArray inBuffer;
    QByteArray outBuffer;
    unsigned type = 0;
    quint64 generation = 0;                 // the attachment it was prepared on
    fb::Ref<Firebird::IResultSet> cursor;   // open between openCursor() and the last fetch()
    // Either db.transaction() or snapshot.get(); readRow reads blobs through it so they come from
    // the transaction the cursor sees.
    Firebird::ITransaction* cursorTransaction = nullptr;
    bool textBlobIds = false;
    fb::Ref<Firebird::ITransaction> snapshot;   // the cursor's own, when it has one

    // Decodes whatever outBuffer holds, so it is only meaningful right after execute() or
    // fetchNext has filled it.
    QVariantList readRow(Database& db, Firebird::ITransaction* transaction) const {
        QVariantList row;
        row.reserve(outSlots.size());
        const auto* data = reinterpret_cast<const unsigned char*>(outBuffer.constData());
        for (const Slot& s : outSlots)
            row.append(isNull(outBuffer, s) ? QVariant() : readValue(db, transaction, s.column, data + s.offset, textBlobIds));
        return row;
    }
};

Statement::Statement(Database& database, const QString& sql)
    : impl(std::make_unique<Impl>()), db(database), text(sql) {
    // Names come from the same toPositional pass that prepareNow uses, so names[i] belongs to
    // placeholder i.
    names = toPositional(sql).params;
    prepareNow();
    for (const Slot& s : impl->outSlots) outputColumns.append(s.column);
    // Every parameter starts as NULL, so a statement run without setParams binds NULLs instead of
    // zero bytes.
    for (qsizetype i = 0; i < impl->inSlots.size(); ++i) setParam(int(i), QVariant());
}

// Letting the server's handles go may talk to the server: it runs as a call.
Statement::~Statement() {
    try {
        db.call([this] { impl.reset(); });
    } catch (...) {
        // nothing the program could do about a handle the server no longer has
    }
}

void Statement::prepareNow() {
    const QByteArray bytes = toWin1251(toPositional(text).sql);
    Firebird::IAttachment* attachment = db.attachment();
    Firebird::ITransaction* transaction = db.transaction();
    try {
        db.call([&] {
            // Handles of an attachment that is gone only free their memory.
            impl->cursor.reset();
            impl->snapshot.reset();
            impl->cursorTransaction = nullptr;
            impl->statement.reset();
            impl->inMeta.reset();
            impl->outMeta.reset();
            fb::Status st;
            impl->statement.reset(attachment->prepare(&st, transaction, 0, bytes.constData(), SQL_DIALECT_V6,
                                                      Firebird::IStatement::PREPARE_PREFETCH_METADATA));
            impl->type = impl->statement->getType(&st);
            impl->inMeta.reset(impl->statement->getInputMetadata(&st));
            impl->outMeta.reset(impl->statement->getOutputMetadata(&st));
            impl->inSlots = slotsOf(impl->inMeta.get());
            impl->outSlots = slotsOf(impl->outMeta.get());
            // After a renewed connection the same text gives the same layout:
            // the parameters already set stay in place.
            impl->inBuffer.resize(qsizetype(impl->inMeta->getMessageLength(&st)), '\0');
            // fill with a size both resizes and zeroes the output buffer; rows overwrite it
            // anyway.
            impl->outBuffer.fill('\0', qsizetype(impl->outMeta->getMessageLength(&st)));
        });
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
    // The generation is set only after a successful prepare, so after a failure the next use tries
    // to prepare again.
    impl->generation = db.generation();
}

void Statement::prepareIfRenewed() {
    if (impl->generation == db.generation()) return;
    // With the connection closed there is no attachment to prepare on, so this raises a
    // lost-connection error instead.
    if (!db.isOpen()) throw DbError(DbError::Kind::LostConnection, QStringLiteral("Нет соединения с базой данных."));
    prepareNow();
}

void Statement::setTextBlobsAsIds(bool on) { impl->textBlobIds = on; }

bool Statement::returnsRows() const { return impl->type == isc_info_sql_stmt_select; }

void Statement::setParam(int index, const QVariant& value, const QString& whatGiven) {
    prepareIfRenewed();
    const Slot& slot = impl->inSlots.at(index);
    auto* data = reinterpret_cast<unsigned char*>(impl->inBuffer.data());
    // Label used in messages: index 0 with names [ID] gives "параметра ID"; an index beyond names
    // gives its 1-based number.
    const QString what = !whatGiven.isEmpty() ? whatGiven
                         : QStringLiteral("параметра %1").arg(index < names.size() ? names[index]
                                                                                    : QString::number(index + 1));
    try {
        // writeValue reports whether a value was written; false sets the null indicator to -1.
        const bool present = writeValue(db, slot.column, value, data + slot.offset, what);
        *reinterpret_cast<short*>(data + slot.nullOffset) = present ? 0 : -1;
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

void Statement::setParams(const std::function<QVariant(const QString&)>& valueOf, const Labels& whatOf) {
    // Loops over placeholders, not over given values, so a name used twice is asked for and bound
    // twice.
    for (qsizetype i = 0; i < names.size(); ++i)
        setParam(int(i), valueOf(names[i]), whatOf ? whatOf(names[i]) : QString());
}

void Statement::setParams(const QVariantMap& values) {
    QVariantMap upper;
    // Keys are upper-cased to match names. If "ID" and "id" are both given, the later one in map
    // order, "id", wins.
    for (auto it = values.begin(); it != values.end(); ++it) upper.insert(it.key().toUpper(), it.value());
    setParams([&](const QString& name) { return upper.value(name); });
}

QList<QVariantList> Statement::fetchAll() {
    openCursor();
    // With count at the int maximum, fetch reads to the end and then closes the cursor.
    return fetch(std::numeric_limits<int>::max());
}

void Statement::openCursor() {
    prepareIfRenewed();
    // A previous cursor is closed, and its snapshot committed, before a new one opens.
    closeCursor();
    Firebird::IAttachment* attachment = db.attachment();
    Firebird::ITransaction* transaction = db.transaction();
    // A private snapshot is used only when no write transaction is open, text blobs are read as
    // text, and some column is a text blob.
    const bool ownSnapshot = !db.isWriting() && !impl->textBlobIds && carriesTextBlobs(impl->outSlots);
    try {
        db.call([&] {
            fb::Status st;
            impl->cursorTransaction = transaction;
            if (ownSnapshot) {
                impl->snapshot.reset(attachment->startTransaction(&st, sizeof snapshotBlock, snapshotBlock));
                impl->cursorTransaction = impl->snapshot.get();
            }
            impl->cursor.reset(impl->statement->openCursor(&st, impl->cursorTransaction, impl->inMeta.get(),
                                                           impl->inBuffer.data(), impl->outMeta.get(), 0));
        });
    } catch (const Firebird::FbException& e) {
        // Also commits a snapshot that was started before the cursor failed to open.
        closeCursor();
        throw db.translate(e);
    }
}

QList<QVariantList> Statement::fetch(int count) {
    QList<QVariantList> rows;
    fetch(count, rows);
    return rows;
}

void Statement::fetch(int count, QList<QVariantList>& into) {
    if (!impl->cursor) return;
    // closeCursor sees the same mismatch and drops the handles without calling the server; nothing
    // is appended.
    if (impl->generation != db.generation()) {   // the connection was renewed: the cursor is gone
        closeCursor();
        return;
    }
    try {
        bool atEnd = false;
        db.call([&] {
            fb::Status st;
            // Rows are appended as they are read, so an exception after some rows leaves them in
            // `into`. A result other than RESULT_OK ends the loop.
            for (int got = 0; got < count && !atEnd; ++got) {
                atEnd = impl->cursor->fetchNext(&st, impl->outBuffer.data()) != Firebird::IStatus::RESULT_OK;
                if (!atEnd) into.append(impl->readRow(db, impl->cursorTransaction));
            }
        });
        // With count 0 nothing is fetched and the cursor stays open.
        if (atEnd) closeCursor();
    } catch (const Firebird::FbException& e) {
        closeCursor();
        throw db.translate(e);
    }
}

bool Statement::cursorOpen() const { return bool(impl->cursor); }

void Statement::closeCursor() {
    // Nothing to do when neither a cursor nor a snapshot is held, which lets callers close
    // unconditionally.
    if (!impl->cursor && !impl->snapshot) return;
    const bool renewed = impl->generation != db.generation();
    db.call([&] {
        if (renewed) {   // they belonged to the attachment that is gone
            impl->cursor.reset();
            impl->snapshot.reset();
            return;
        }
        fb::Status st;
        try {
            if (impl->cursor) {
                impl->cursor->close(&st);
                (void)impl->cursor.release();   // close() has released it
            }
        } catch (const Firebird::FbException&) {
            impl->cursor.reset(nullptr);   // a cursor the server already dropped
        }
        try {
            if (impl->snapshot) {
                // The snapshot only read data, so committing it just ends it and releases its
                // record versions.
                impl->snapshot->commit(&st);
                (void)impl->snapshot.release();
            }
        } catch (const Firebird::FbException&) {
            impl->snapshot.reset(nullptr);
        }
    });
    // Cleared last so readRow can never use a transaction that has ended.
    impl->cursorTransaction = nullptr;
}

QVariantList Statement::execute() {
    prepareIfRenewed();
    Firebird::ITransaction* transaction = db.transaction();
    try {
        QVariantList result;
        db.call([&] {
            fb::Status st;
            // The statement counts as a singleton when it has output columns; its one row is read
            // from outBuffer after execute.
            const bool singleton = !impl->outSlots.isEmpty();
            impl->statement->execute(&st, transaction, impl->inMeta.get(), impl->inBuffer.data(),
                                     singleton ? impl->outMeta.get() : nullptr,
                                     singleton ? impl->outBuffer.data() : nullptr);
            if (singleton) result = impl->readRow(db, transaction);
        });
        return result;
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

bool Statement::changesRows() const {
    // Only UPDATE and DELETE count; an INSERT or a SELECT returns false.
    return impl->type == isc_info_sql_stmt_update || impl->type == isc_info_sql_stmt_delete;
}

quint64 Statement::affectedRows() {
    try {
        quint64 rows = 0;
        db.call([&] {
            fb::Status st;
            // The count comes from the server for the statement's most recent run.
            rows = impl->statement->getAffectedRecords(&st);
        });
        return rows;
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

} // namespace tav
