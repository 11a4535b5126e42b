#pragma once
// A prepared report: its pages as device-independent drawing items in
// millimetres. The preview, the printer and every export draw from it.
#include "reportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace tav::report {

struct PageItem {
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QRectF rect;              // mm from the page's top left; a line runs corner to corner
    QString text;
    QVariant value;           // a text that shows one value only: that value (exports keep numbers as numbers)
    QString format;           // its display format
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    QColor color = Qt::black;
    QColor fill;
    Frame frame;
    double lineWidth = 0.2;
    QImage picture;
    bool operator==(const PageItem&) const;
};

struct PreparedPage {
    QSizeF size{210, 297};   // mm
    bool landscape = false;
    QList<PageItem> items;
    bool operator==(const PreparedPage&) const = default;
};

// An entry of the outline: a group header or the report's title and where it stands.
struct OutlineEntry {
    QString text;
    int page = 0;
    double top = 0;   // mm
    int level = 0;
    bool operator==(const OutlineEntry&) const = default;
};

struct PreparedReport {
    QString title;
    QList<PreparedPage> pages;
    QList<OutlineEntry> outline;
    bool operator==(const PreparedReport&) const = default;
};

// A prepared report saved to a file and opened again from the preview.
QByteArray savePrepared(const PreparedReport& report);
PreparedReport loadPrepared(const QByteArray& bytes);   // throws Error

} // namespace tav::report
