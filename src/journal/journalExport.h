#pragma once
// The journal's changes as a table file: one line per changed field, with
// when, who, which record and the field's label, and its old and new value
// side by side, as the journal window shows them. The window's export
// commands and tav-cli journal both write through here.
#include "journalEntries.h"
#include "tableExport.h"

#include <QByteArray>

namespace tav {

class JournalTexts;

// The headings and lines of the table.
analytics::ExportGrid journalGrid(const QList<JournalEntry>& entries, JournalTexts& texts);

// The file's bytes in the format of its extension (.xlsx, .ods or .csv);
// throws Error for another.
QByteArray journalFile(const QList<JournalEntry>& entries, JournalTexts& texts, const QString& path);

} // namespace tav
