#pragma once
// Display formats in the program's notation ("#,##0.00", "dd.mm.yyyy hh:mm AMPM"),
// parsed once per column and applied to values.
#include "fieldDef.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace tav {

class ValueFormat {
public:
    ValueFormat() = default;
    ValueFormat(FieldKind kind, const QString& format);
    static ValueFormat display(const FieldDef& def) { return ValueFormat(def.kind, def.displayFormat); }
    static ValueFormat edit(const FieldDef& def) { return ValueFormat(def.kind, def.editFormat); }

    QString text(const QVariant& value, const QLocale& locale = QLocale()) const;

    // A date and time format in Qt's notation; "mm" after an hour means minutes.
    // Without day periods "AMPM" is left out and the hours run on the 24-hour clock.
    static QString qtDateFormat(const QString& format, bool dayPeriods = true);

private:
    FieldKind kind = FieldKind::Text;
    int decimals = -1;        // -1: as many as the value has
    bool grouping = false;
    QString dateFormat;       // Qt notation
    QString dateFormat24;     // the same on the 24-hour clock, for a format with "AMPM"
    QString storedText;       // a binary field's format: the text shown while it holds bytes
};

} // namespace tav
