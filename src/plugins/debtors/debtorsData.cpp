/*
 * Reads the debtors list through the Firebird object API on an attachment the caller keeps.
 * readDebtors starts a read-only, read-committed transaction. fetchAll prepares the query,
 * rewrites its output metadata so texts arrive as UTF-8 and the id and amounts in fixed types, and
 * walks the cursor through one Row buffer reused for every fetch. Firebird objects are held in
 * Owned pointers, so they are released however the reading ends. The transaction is committed on
 * success and rolled back or released on failure, and each Firebird failure comes out as a
 * ReadError carrying the server's formatted text.
 */
#include "debtorsData.h"

#include <firebird/Interface.h>

#include <QByteArray>

#include <memory>

using namespace Firebird;

namespace debtors {
namespace {

// The balances are sums of amounts in double precision: a balance within half a kopeck
// of zero is settled, whatever the last bits say.
const char *const debtorsQuery =
    "select m.ID, FIO(m.F, m.I, m.O), (select BOXLIST from BOX_LIST(m.ID)),"
    " coalesce(m.CELLPHONE, m.PHONE), b.BALANS, b.ELBALANS"
    " from (select MEMBER_ID,"
    "         sum(iif(KIND <> 2, AMOUNT, null)) BALANS,"
    "         sum(iif(KIND = 2, AMOUNT, null)) ELBALANS"
    "       from PAY group by MEMBER_ID) b"
    " join MEMBER m on m.ID = b.MEMBER_ID"
    " where b.BALANS < -0.005 or b.ELBALANS < -0.005"
    " order by coalesce(iif(b.BALANS < 0, b.BALANS, 0), 0) + coalesce(iif(b.ELBALANS < 0, b.ELBALANS, 0), 0), 2";

const unsigned utf8 = 4;   // Firebird's number of the character set UTF8

// Positions of the query's six output columns in select order; utf8Columns checks ColumnCount
// against the statement.
enum Column { Id, Name, Boxes, Phone, Dues, Electricity, ColumnCount };

// Disposes of a Firebird object when the reading ends, however it ends.
template <typename T>
struct Releaser {
    // In the Firebird API, reference-counted interfaces end with release(); the others, such as
    // the parameter-block builder, end with dispose().
    void operator()(T *object) const
    {
        if constexpr (requires { object->release(); })
            object->release();
        else
            object->dispose();
    }
};
template <typename T>
using Owned = std::unique_ptr<T, Releaser<T>>;

// formatStatus writes into the fixed buffer, so a longer message is cut to its size.
QString statusText(IUtil *util, IStatus *status)
{
    char text[1024];
    util->formatStatus(text, sizeof text, status);
    return QString::fromLocal8Bit(text);
}

// isc_tpb_read makes the transaction read-only. Read committed with record versions sees the last
// committed version of each row, and nowait makes a lock conflict fail at once instead of waiting.
ITransaction *startReadOnly(ThrowStatusWrapper *status, IUtil *util, IAttachment *attachment)
{
    // The builder's buffer is only needed during startTransaction, so the builder can be disposed
    // when the function returns.
    Owned<IXpbBuilder> tpb(util->getXpbBuilder(status, IXpbBuilder::TPB, nullptr, 0));
    for (const unsigned char tag : {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})
        tpb->insertTag(status, tag);
    return attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
}

// The statement's own columns, with the texts asked for in UTF-8 whatever the
// connection's character set.
IMessageMetadata *utf8Columns(ThrowStatusWrapper *status, IStatement *statement)
{
    Owned<IMessageMetadata> columns(statement->getOutputMetadata(status));
    if (columns->getCount(status) != ColumnCount)
        throw ReadError(QStringLiteral("Неожиданный состав колонок"));
    Owned<IMetadataBuilder> builder(columns->getBuilder(status));
    for (unsigned column = 0; column < ColumnCount; ++column) {
        const unsigned type = columns->getType(status, column);
        if (type == SQL_VARYING || type == SQL_TEXT) {
            builder->setType(status, column, SQL_VARYING);
            builder->setCharSet(status, column, utf8);
            // A UTF-8 character takes up to 4 bytes, so a column of 40 bytes gets 160, room for 40
            // characters of any width.
            builder->setLength(status, column, columns->getLength(status, column) * 4);
        }
    }
    // The id is forced to a 32-bit integer and both balances to double, whatever types the
    // expressions yield, so Row can read them with fixed casts.
    builder->setType(status, Id, SQL_LONG);
    builder->setScale(status, Id, 0);
    builder->setLength(status, Id, sizeof(ISC_LONG));
    for (const unsigned amount : {Dues, Electricity}) {
        builder->setType(status, amount, SQL_DOUBLE);
        builder->setScale(status, amount, 0);
        builder->setLength(status, amount, sizeof(double));
    }
    return builder->getMetadata(status);
}

// One fetched row, read through the offsets of its columns.
class Row final {
public:
    // The offsets and buffer length come from the metadata passed to openCursor; metadata from
    // anywhere else would misplace every field.
    Row(ThrowStatusWrapper *status, IMessageMetadata *columns)
        : buffer(int(columns->getMessageLength(status)), '\0')
    {
        for (unsigned column = 0; column < ColumnCount; ++column) {
            offsets[column] = columns->getOffset(status, column);
            nullOffsets[column] = columns->getNullOffset(status, column);
        }
    }
    unsigned char *data() { return reinterpret_cast<unsigned char *>(buffer.data()); }

    // Firebird stores a 16-bit null indicator apart from the value, and non-zero means NULL. For a
    // NULL, integer gives 0, text gives an empty string and amount gives nullopt.
    bool isNull(int column) const { return *reinterpret_cast<const ISC_SHORT *>(at(nullOffsets[column])) != 0; }
    int integer(int column) const { return isNull(column) ? 0 : *reinterpret_cast<const ISC_LONG *>(at(offsets[column])); }
    std::optional<double> amount(int column) const
    {
        if (isNull(column))
            return std::nullopt;
        return *reinterpret_cast<const double *>(at(offsets[column]));
    }
    QString text(int column) const
    {
        if (isNull(column))
            return {};
        const char *field = at(offsets[column]);
        // A VARYING field starts with a 16-bit byte count, followed by that many bytes of text.
        const auto length = *reinterpret_cast<const ISC_USHORT *>(field);
        return QString::fromUtf8(field + sizeof(ISC_USHORT), length);
    }

private:
    const char *at(unsigned offset) const { return buffer.constData() + offset; }

    QByteArray buffer;
    unsigned offsets[ColumnCount] = {};
    unsigned nullOffsets[ColumnCount] = {};
};

std::vector<Debtor> fetchAll(ThrowStatusWrapper *status, IAttachment *attachment, ITransaction *transaction)
{
    Owned<IStatement> statement(attachment->prepare(status, transaction, 0, debtorsQuery, SQL_DIALECT_V6,
                                                    IStatement::PREPARE_PREFETCH_METADATA));
    Owned<IMessageMetadata> columns(utf8Columns(status, statement.get()));
    Owned<IResultSet> cursor(statement->openCursor(status, transaction, nullptr, nullptr, columns.get(), 0));
    Row row(status, columns.get());
    std::vector<Debtor> debtors;
    // fetchNext overwrites the same buffer on every row, so each value is copied into the Debtor
    // before the next fetch. Any result other than RESULT_OK ends the loop, and errors throw
    // through the wrapper.
    while (cursor->fetchNext(status, row.data()) == IStatus::RESULT_OK)
        debtors.push_back({row.integer(Id), row.text(Name), row.text(Boxes), row.text(Phone), row.amount(Dues),
                           row.amount(Electricity)});
    cursor->close(status);
    // This is the unique_ptr's release: it gives up ownership without calling the Releaser, so the
    // freed cursor is not released twice.
    cursor.release();   // closing has freed it
    return debtors;
}

} // namespace

std::vector<Debtor> readDebtors(IAttachment *attachment)
{
    // A null attachment, as the host gives after a lost connection, becomes the same ReadError the
    // window shows for any other failure.
    if (!attachment)
        throw ReadError(QStringLiteral("Нет соединения с базой данных"));
    IMaster *master = fb_get_master_interface();
    IUtil *util = master->getUtilInterface();
    // The wrapper throws FbException whenever a call records an error in the status; each exit
    // path below disposes the status.
    ThrowStatusWrapper status(master->getStatus());
    ITransaction *transaction = nullptr;
    // Ends the transaction when the reading failed: rolled back, else at least released.
    const auto abandon = [&status, &transaction] {
        if (!transaction)
            return;
        // If the rollback itself throws, release at least drops the local object.
        try {
            transaction->rollback(&status);   // frees it
        } catch (const FbException &) {
            transaction->release();
        }
    };
    try {
        transaction = startReadOnly(&status, util, attachment);
        std::vector<Debtor> debtors = fetchAll(&status, attachment, transaction);
        // If commit throws, transaction still points at the live object, and abandon rolls it
        // back.
        transaction->commit(&status);   // frees it
        status.dispose();
        return debtors;
    } catch (const FbException &failure) {
        const QString text = statusText(util, failure.getStatus());
        abandon();
        status.dispose();
        throw ReadError(text);
    } catch (...) {
        // Any other exception, such as the ReadError for an unexpected column count, still ends
        // the transaction and is passed on unchanged.
        abandon();
        status.dispose();
        throw;
    }
}

} // namespace debtors
