#pragma once
// A short write transaction: everything the program writes runs in one of
// these, started for the write and ended by a hard commit, so that no
// transaction stays open while the user types (an open read-write
// transaction holds back the server's garbage collection for everybody).
#include <QtGlobal>

namespace Firebird { class ITransaction; }

namespace tav {

class Database;

class WriteTransaction final {
public:
    // Starts a read-write, no-wait, read-committed transaction and makes it
    // the one that the connection's statements use until this ends. Inside
    // another write transaction it joins that one (the outer one commits).
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();   // rolls back what was not committed
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();   // throws DbError; the transaction is over either way

private:
    void end(bool commit);

    Database& db;
    Firebird::ITransaction* own = nullptr;   // null when joined to an outer one
    Firebird::ITransaction* outer = nullptr;
    bool joined = false;
};

} // namespace tav
