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
    fb::Ref<Firebird::IResultSet> cursor;   // open between openCursor() and the last fetch()

    QVariantList readRow(Database& db) const {
        QVariantList row;
        row.reserve(outSlots.size());
        const auto* data = reinterpret_cast<const unsigned char*>(outBuffer.constData());
        for (const Slot& s : outSlots)
            row.append(isNull(outBuffer, s) ? QVariant() : readValue(db, s.column, data + s.offset));
        return row;
    }
};

Statement::Statement(Database& database, const QString& sql)
    : impl(std::make_unique<Impl>()), db(database), text(sql) {
    const PositionalSql positional = toPositional(sql);
    names = positional.params;
    const QByteArray bytes = toWin1251(positional.sql);
    try {
        fb::Status st;
        impl->statement.reset(db.attachment()->prepare(&st, db.transaction(), 0, bytes.constData(), SQL_DIALECT_V6,
                                                       Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        impl->type = impl->statement->getType(&st);
        impl->inMeta.reset(impl->statement->getInputMetadata(&st));
        impl->outMeta.reset(impl->statement->getOutputMetadata(&st));
        impl->inSlots = slotsOf(impl->inMeta.get());
        impl->outSlots = slotsOf(impl->outMeta.get());
        impl->inBuffer.fill('\0', qsizetype(impl->inMeta->getMessageLength(&st)));
        impl->outBuffer.fill('\0', qsizetype(impl->outMeta->getMessageLength(&st)));
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
    for (const Slot& s : impl->outSlots) outputColumns.append(s.column);
    for (qsizetype i = 0; i < impl->inSlots.size(); ++i) setParam(int(i), QVariant());
}

Statement::~Statement() = default;

bool Statement::returnsRows() const { return impl->type == isc_info_sql_stmt_select; }

void Statement::setParam(int index, const QVariant& value) {
    const Slot& slot = impl->inSlots.at(index);
    auto* data = reinterpret_cast<unsigned char*>(impl->inBuffer.data());
    const QString what = index < names.size() ? names[index] : QString::number(index + 1);
    try {
        const bool present = writeValue(db, slot.column, value, data + slot.offset, what);
        *reinterpret_cast<short*>(data + slot.nullOffset) = present ? 0 : -1;
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

void Statement::setParams(const std::function<QVariant(const QString&)>& valueOf) {
    for (qsizetype i = 0; i < names.size(); ++i) setParam(int(i), valueOf(names[i]));
}

void Statement::setParams(const QVariantMap& values) {
    QVariantMap upper;
    for (auto it = values.begin(); it != values.end(); ++it) upper.insert(it.key().toUpper(), it.value());
    setParams([&](const QString& name) { return upper.value(name); });
}

QList<QVariantList> Statement::fetchAll() {
    openCursor();
    return fetch(std::numeric_limits<int>::max());
}

void Statement::openCursor() {
    closeCursor();
    try {
        fb::Status st;
        impl->cursor.reset(impl->statement->openCursor(&st, db.transaction(), impl->inMeta.get(),
                                                       impl->inBuffer.data(), impl->outMeta.get(), 0));
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

QList<QVariantList> Statement::fetch(int count) {
    QList<QVariantList> rows;
    if (!impl->cursor) return rows;
    try {
        fb::Status st;
        while (rows.size() < count) {
            if (impl->cursor->fetchNext(&st, impl->outBuffer.data()) != Firebird::IStatus::RESULT_OK) {
                closeCursor();
                break;
            }
            rows.append(impl->readRow(db));
        }
    } catch (const Firebird::FbException& e) {
        closeCursor();
        throw db.translate(e);
    }
    return rows;
}

bool Statement::cursorOpen() const { return bool(impl->cursor); }

void Statement::closeCursor() {
    if (!impl->cursor) return;
    try {
        fb::Status st;
        impl->cursor->close(&st);
        (void)impl->cursor.release();   // close() has released it
    } catch (const Firebird::FbException&) {
        impl->cursor.reset(nullptr);      // a cursor the server already dropped
    }
}

QVariantList Statement::execute() {
    try {
        fb::Status st;
        const bool singleton = !impl->outSlots.isEmpty();
        impl->statement->execute(&st, db.transaction(), impl->inMeta.get(), impl->inBuffer.data(),
                                 singleton ? impl->outMeta.get() : nullptr,
                                 singleton ? impl->outBuffer.data() : nullptr);
        return singleton ? impl->readRow(db) : QVariantList();
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

quint64 Statement::affectedRows() {
    try {
        fb::Status st;
        return impl->statement->getAffectedRecords(&st);
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
}

} // namespace tav
