#pragma once
// Spreadsheet files made by the tests: XLSX by libxlsxwriter (another
// program's writer), ZIP archives of parts written by hand for what a writer
// would not produce, ODS content around a table's XML.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace tav::test {

using ZipPart = std::pair<QString, QByteArray>;
QByteArray zipOf(const QList<ZipPart>& parts);

// One sheet per entry: its name and rows; QString cells as texts, numbers as
// numbers, QDate as a date-formatted serial number. `inlineStrings`: the
// writer's constant-memory mode, which writes texts into the cells.
struct XlsxSheet {
    QString name;
    QList<QVariantList> rows;
};
QByteArray xlsxOf(const QList<XlsxSheet>& sheets, bool inlineStrings = false);

// An ODS file whose content.xml holds these table elements.
QByteArray odsOf(const QString& tables);

} // namespace tav::test
