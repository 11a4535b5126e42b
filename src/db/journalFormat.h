#pragma once
// The texts that the journal triggers write (journalSchema.h), read back.
//
// CHANGES holds one line per changed column: the column's name, a blank, the
// old value, a blank, the new value and a line feed. A value is its length in
// characters, a colon and the text ("4:1500"), or "-" for NULL, so any text
// (blanks and line feeds included) comes back as it was. Numbers, dates and
// times are in the server's own text ("1500.000000000000",
// "2024-03-05 10:15:00.0000", "TRUE"); a binary blob is its size in bytes.
//
// A record's key is the text of its key columns joined by "/": "17",
// "17/2024-03-05 10:15:00.0000", "А123ВС77/5".
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tav {

struct FieldChange {
    QString column;
    std::optional<QString> before;   // nullopt: NULL
    std::optional<QString> after;
    bool operator==(const FieldChange&) const = default;
};

// Throws Error when the text is not in the triggers' form.
QList<FieldChange> decodeChanges(const QString& text);

// The key text the triggers write for these key values: whole numbers as
// digits, time stamps as "yyyy-MM-dd hh:mm:ss.zzz0", texts as they are.
QString journalKey(const QVariantList& keyValues);

// The parts of a key text, given how many columns the key has: only the first
// part may hold a "/" of its own (a car's number), the others are numbers and
// time stamps.
QStringList journalKeyParts(const QString& key, int parts);

} // namespace tav
