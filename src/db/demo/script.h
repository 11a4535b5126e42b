#pragma once
// The isql scripts that make a database: its creation with the schema, and
// the demo data.
#include "cooperative.h"

#include <QString>

namespace tav::demo {

// A text as an SQL string literal: in apostrophes, its own ones doubled.
QString sqlText(const QString& text);

// Creates `database` (a local path or host[/port]:path) owned by `user`, with
// the character set WIN1251, and runs `schemaFile` in it.
QString creationScript(const QString& database, const QString& user, const QString& schemaFile);

// Loads the cooperative into the database that creationScript() has made,
// then refreshes the index statistics for the optimizer.
QString dataScript(const Cooperative& co);

} // namespace tav::demo
