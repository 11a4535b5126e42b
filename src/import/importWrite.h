#pragma once
// Writes a confirmed preview: every new and changed row in one transaction,
// so that either the whole import is stored or, on any failure, nothing.
#include "importPreview.h"

namespace tav {
class Database;
}

namespace tav::import {

struct ImportTotals {
    int added = 0;
    int updated = 0;
    int unchanged = 0;
    int refused = 0;
};

ImportTotals totalsOf(const Preview& preview);

// Throws DbError or Error; the transaction is then rolled back. A stored
// record that changed or went since the preview fails the whole import.
ImportTotals writeImport(Database& db, const Preview& preview);

} // namespace tav::import
