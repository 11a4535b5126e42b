#pragma once
// Runs Firebird's isql on a script.
#include <QString>

#include <stdexcept>

namespace tav::demo {

class IsqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the script with isql-fb, which stops at the first failing statement.
// Throws IsqlError with isql's error output when isql is missing or fails.
// A server's password comes from ISC_PASSWORD in the environment.
void runIsql(const QString& script);

// Stores the page cache size in the database's header, so that whoever opens
// it (the embedded engine or a server) keeps that many pages in memory.
void setPageBuffers(const QString& database, const QString& user, int pages);

} // namespace tav::demo
