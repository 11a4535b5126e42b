/*
 * Starts a write transaction on the Database's attachment, or joins the one already registered
 * there, and registers its own with setOpenWrite so the connection's statements use it. commit and
 * the destructor both go through end, which clears the registration before talking to the server,
 * so the object is finished even when the server call fails.
 */
#include "transaction.h"

#include "database.h"
#include "fb.h"

#include <ibase.h>

namespace tav {

namespace {
// Read-write, no waiting on a locked row, read committed with record versions.
const unsigned char writeTransactionBlock[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                               isc_tpb_read_committed, isc_tpb_rec_version};
} // namespace

// A non-null openWrite means an outer transaction is running: this one stays joined with own null,
// and commit and the destructor do nothing.
WriteTransaction::WriteTransaction(Database& database) : db(database) {
    outer = db.openWrite();
    if (outer) {
        joined = true;
        return;
    }
    if (!db.isOpen()) throw DbError(DbError::Kind::LostConnection, QStringLiteral("Нет соединения с базой данных."));
    try {
        Firebird::IAttachment* attachment = db.attachment();
        db.call([&] {
            fb::Status st;
            own = attachment->startTransaction(&st, sizeof writeTransactionBlock, writeTransactionBlock);
        });
    } catch (const Firebird::FbException& e) {
        throw db.translate(e);
    }
    // Registered only after startTransaction succeeded; a throw above leaves the connection
    // without an open write.
    db.setOpenWrite(own);
}

WriteTransaction::~WriteTransaction() {
    if (own) end(false);
}

void WriteTransaction::commit() {
    if (joined) return;   // the outer transaction commits
    end(true);
}

// Clearing own first makes a second call, such as the destructor after a failed commit, return at
// once.
void WriteTransaction::end(bool commit) {
    Firebird::ITransaction* ending = own;
    own = nullptr;
    db.setOpenWrite(nullptr);
    if (!ending) return;
    try {
        db.call([&] {
            fb::Status st;
            try {
                if (commit) ending->commit(&st);
                else ending->rollback(&st);
            } catch (const Firebird::FbException&) {
                // The client's handle is freed here because the failed call did not end it; the
                // exception then goes on.
                ending->release();   // a transaction the server no longer has
                throw;
            }
        });
    } catch (const Firebird::FbException& e) {
        // A failed rollback is dropped: end(false) runs from the destructor, where a thrown
        // exception would end the program.
        if (commit) throw db.translate(e);
    }
}

} // namespace tav
