/*
 * Counts a select's rows by preparing it on the database's own attachment and transaction, opening
 * a cursor with the statement's output layout and fetching each row into one reused buffer that
 * nothing reads.
 */
#include "bareFetch.h"

#include "database.h"
#include "win1251.h"

#include <firebird/Interface.h>

#include <vector>

namespace tav {

int bareFetch(Database& db, const QString& select) {
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    const QByteArray text = toWin1251(select);
    Firebird::ITransaction* transaction = db.transaction();
    // A statement length of 0 tells Firebird to read the text up to its terminating zero, which
    // the QByteArray supplies.
    Firebird::IStatement* statement = db.attachment()->prepare(&status, transaction, 0, text.constData(), 3,
                                                               Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<unsigned char> buffer(meta->getMessageLength(&status));
    Firebird::IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, meta, 0);
    int rows = 0;
    while (cursor->fetchNext(&status, buffer.data()) == Firebird::IStatus::RESULT_OK) ++rows;
    cursor->close(&status);
    meta->release();
    statement->free(&status);
    status.dispose();
    return rows;
}

} // namespace tav
