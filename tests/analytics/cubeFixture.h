#pragma once
// Small cubes made from rows written in the test, and the cross-table's
// cells read back as text, row by row, for comparing with tables worked out
// by hand.
#include "crossTable.h"
#include "cube.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace tav::analytics::test {

// Nine payments of 2024 and 2025: date, kind, operation, box, amount.
// One kind is NULL and one amount is NULL.
inline std::unique_ptr<Cube> paymentsCube() {
    auto cube = std::make_unique<Cube>();
    cube->begin({{"Дата", ValueKind::Date},
                 {"Вид", ValueKind::Text},
                 {"Операция", ValueKind::Text},
                 {"Бокс", ValueKind::Integer},
                 {"Сумма", ValueKind::Float}});
    const QList<QVariantList> rows{
        {QDate(2024, 1, 15), "Взносы", "Начислено", 17, -5556.0},
        {QDate(2024, 2, 3), "Взносы", "Оплачено", 17, 5556.0},
        {QDate(2024, 2, 20), "Свет", "Оплачено", 17, 1200.5},
        {QDate(2024, 11, 5), "Свет", "Оплачено", 5, 800.25},
        {QDate(2025, 1, 15), "Взносы", "Начислено", 5, -6000.0},
        {QDate(2025, 3, 1), "Взносы", "Оплачено", 5, 3000.0},
        {QDate(2025, 3, 9), "Свет", "Оплачено", 17, QVariant()},
        {QDate(2025, 12, 30), QVariant(), "Оплачено", 5, 100.0},
        {QVariant(), "Свет", "Оплачено", 17, 50.0},
    };
    cube->append(rows);
    cube->finish();
    return cube;
}

// Every cell of the table as the grid shows it: headings, then values.
inline QList<QStringList> shownRows(const CrossTable& t) {
    QList<QStringList> rows;
    for (int h = 0; h < t.headingDepth(Axis::Columns); ++h) {
        QStringList line;
        for (int l = 0; l < t.headingDepth(Axis::Rows); ++l) line.append(QString());
        for (int c = 0; c < t.entryCount(Axis::Columns); ++c) line.append(t.heading(Axis::Columns, c, h).text);
        rows.append(line);
    }
    for (int r = 0; r < t.entryCount(Axis::Rows); ++r) {
        QStringList line;
        for (int l = 0; l < t.headingDepth(Axis::Rows); ++l) line.append(t.heading(Axis::Rows, r, l).text);
        for (int c = 0; c < t.entryCount(Axis::Columns); ++c) line.append(t.text(r, c));
        rows.append(line);
    }
    return rows;
}

} // namespace tav::analytics::test
