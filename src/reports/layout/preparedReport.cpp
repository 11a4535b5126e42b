/*
 * Turns a prepared report into bytes and back. savePrepared writes a magic number and format
 * version, then the title, each page with its items, and finally the outline. loadPrepared reads
 * the same fields in the same order, so a change to one side must be made on the other as well.
 * The stream operators for fonts and page items are local to this file and serve both directions.
 */
#include "preparedReport.h"

#include "error.h"

#include <QBuffer>
#include <QDataStream>

namespace tav::report {

namespace {

const quint32 magic = 0x54415650;   // "TAVP"
// loadPrepared accepts this version or any lower one and refuses a higher one, so the number has
// to grow whenever the byte layout changes.
const quint16 version = 1;

QDataStream& operator<<(QDataStream& s, const FontSpec& f) {
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}
QDataStream& operator>>(QDataStream& s, FontSpec& f) {
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}

// Enums are written as qint8 and the frame sides as qint32 to give them a fixed width; operator>>
// reads them back into variables of those same types before casting.
QDataStream& operator<<(QDataStream& s, const PageItem& i) {
    s << qint8(i.kind) << i.rect << i.text << i.value << i.format << i.font << qint8(i.halign) << qint8(i.valign)
      << i.wordWrap << i.color << i.fill << qint32(i.frame.sides) << i.frame.width << i.frame.color << i.lineWidth;
    // A flag comes before the picture, so items without one store no image data; the reader checks
    // it to know whether an image follows.
    s << !i.picture.isNull();
    if (!i.picture.isNull()) s << i.picture;
    return s;
}

QDataStream& operator>>(QDataStream& s, PageItem& i) {
    qint8 kind = 0, h = 0, v = 0;
    qint32 sides = 0;
    bool picture = false;
    s >> kind >> i.rect >> i.text >> i.value >> i.format >> i.font >> h >> v >> i.wordWrap >> i.color >> i.fill >> sides >>
        i.frame.width >> i.frame.color >> i.lineWidth >> picture;
    if (picture) s >> i.picture;
    i.kind = PageItem::Kind(kind);
    i.halign = HAlign(h);
    i.valign = VAlign(v);
    i.frame.sides = sides;
    return s;
}

} // namespace

bool PageItem::operator==(const PageItem& o) const {
    return kind == o.kind && rect == o.rect && text == o.text && value == o.value && format == o.format &&
           font == o.font && halign == o.halign && valign == o.valign && wordWrap == o.wordWrap && color == o.color &&
           fill == o.fill && frame == o.frame && lineWidth == o.lineWidth && picture == o.picture;
}

QByteArray savePrepared(const PreparedReport& report) {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned so that Qt types encode the same way for loadPrepared, whatever
    // Qt release runs the program.
    s.setVersion(QDataStream::Qt_6_4);
    s << magic << version << report.title << qint32(report.pages.size());
    for (const PreparedPage& p : report.pages) {
        s << p.size << p.landscape << qint32(p.items.size());
        for (const PageItem& i : p.items) s << i;
    }
    s << qint32(report.outline.size());
    for (const OutlineEntry& e : report.outline) s << e.text << qint32(e.page) << e.top << qint32(e.level);
    return bytes;
}

PreparedReport loadPrepared(const QByteArray& bytes) {
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    quint16 v = 0;
    s >> m >> v;
    if (m != magic) throw Error(QStringLiteral("Файл не является подготовленным отчетом"));
    if (v > version) throw Error(QStringLiteral("Подготовленный отчет сделан более новой программой"));
    PreparedReport report;
    qint32 pages = 0;
    s >> report.title >> pages;
    // Each loop also stops once the stream has failed, so a count read from damaged bytes cannot
    // drive it on; the status check after the outline then throws.
    for (qint32 p = 0; p < pages && s.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        qint32 items = 0;
        s >> page.size >> page.landscape >> items;
        for (qint32 i = 0; i < items && s.status() == QDataStream::Ok; ++i) {
            PageItem item;
            s >> item;
            page.items.append(std::move(item));
        }
        report.pages.append(std::move(page));
    }
    qint32 entries = 0;
    s >> entries;
    for (qint32 e = 0; e < entries && s.status() == QDataStream::Ok; ++e) {
        OutlineEntry entry;
        qint32 page = 0, level = 0;
        s >> entry.text >> page >> entry.top >> level;
        entry.page = page;
        entry.level = level;
        report.outline.append(entry);
    }
    if (s.status() != QDataStream::Ok) throw Error(QStringLiteral("Подготовленный отчет поврежден"));
    return report;
}

} // namespace tav::report
