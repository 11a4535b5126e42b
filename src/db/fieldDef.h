#pragma once
// What the program knows of a dataset's field beyond its SQL type: the
// label, formats and behaviour that every grid and editor shows it with.
#include <QDate>
#include <QString>
#include <QVariant>

namespace tav {

class Dataset;

enum class FieldKind { Text, Integer, Number, Date, DateTime, Time, Boolean, Memo, Binary };

struct FieldDef {
    QString name;              // upper case, as the query names the column
    QString label;             // "Группа|Заголовок - пояснение"; empty: the name
    QString displayFormat;     // "#,##0.00", "dd.mm.yyyy", ...
    QString editFormat;        // "0.00", ...
    FieldKind kind = FieldKind::Text;
    int size = 0;              // characters of a text field
    int scale = 0;             // decimals of a NUMERIC field, as a negative power of ten
    double largest = 0;        // the largest magnitude the field takes; 0: not known
    int decimals = -1;         // the most decimals a number may carry; -1: any
    QDate earliest;            // the first date the field takes; invalid: 01.01.0001
    int yearsAhead = -1;       // the last date is today plus this many years; -1: 31.12.9999
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    bool calculated = false;   // filled by the dataset's calculation handler
    bool fromQuery = false;    // a column of the select statement
    QVariant clientDefault;    // put into new rows: a value, "current_date" or "True"

    // A lookup field shows `resultField` of the row of `source` whose
    // `sourceKey` equals this row's `keyField`; setting it sets `keyField`.
    struct Lookup {
        Dataset* source = nullptr;
        QString keyField;
        QString sourceKey;
        QString resultField;
    } lookup;

    bool isLookup() const { return lookup.source != nullptr; }
    bool isStored() const { return fromQuery; }
    QString title() const { return label.isEmpty() ? name : label; }
    // How messages name the field: its title's words without the explanation
    // after "- ", levels joined with a dash ("Контакты — Место работы").
    QString displayName() const;
};

} // namespace tav
