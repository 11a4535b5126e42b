#pragma once
// What can be imported: the kinds of rows (persons, boxes, cars, payments),
// their fields with the titles a spreadsheet may give them, and the keys that
// find the record a row updates.
#include <QList>
#include <climits>
#include <QString>
#include <QStringList>

namespace tav::import {

enum class RecordKind { Persons, Boxes, Cars, Payments };

enum class ValueType {
    Text,        // a stored text of at most `size` characters
    Integer,
    Money,       // kopecks
    Date,
    Stamp,       // a date with an optional time
    Flag,        // 0 or 1
    FullName,    // "ФИО": surname, name and patronymic in one cell
    PersonRef,   // another record's person: by number or by name
};

struct ImportField {
    QString name;          // the column written, or the program's own name for a derived field
    QString label;         // Russian, as the preview shows it
    ValueType type = ValueType::Text;
    int size = 0;          // characters of a text field
    QStringList titles;    // spreadsheet titles that mean this field, normalised
    qint64 lowest = INT_MIN;   // the range of an integer field
    qint64 highest = INT_MAX;
};

struct ImportKey {
    QString name;          // as --key takes it
    QString label;         // Russian
};

struct ImportKind {
    RecordKind kind;
    QString name;          // as tav-cli takes it: persons, boxes, cars, payments
    QString label;         // Russian
    QList<ImportField> fields;
    QList<ImportKey> keys;   // the first one is the default

    const ImportField* field(const QString& name) const;
};

const ImportKind& importKind(RecordKind kind);
const QList<RecordKind>& allKinds();
// The kind by its command-line name; nullptr for an unknown one.
const ImportKind* kindNamed(const QString& name);

// A title as it is compared: lower case, ё as е, only letters, digits and "№",
// single spaces.
QString normalisedTitle(const QString& title);

} // namespace tav::import
