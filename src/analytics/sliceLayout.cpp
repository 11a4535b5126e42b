/*
 * Writes a slice as an XML layout and reads one back. saveLayout writes a root element with a
 * version attribute, then dimension zones, measures, filters, collapsed paths and totals. It
 * leaves out anything at its default and sorts set contents, so an equal slice always gives the
 * same text. LayoutReader parses into a Slice of its own and throws Error on the first XML error,
 * unknown element or bad value. It then checks that no field is a dimension twice and that every
 * measure sort points at an existing measure, so a failed read leaves the caller's slice as it
 * was. The two Named tables map date parts and functions to their XML words in both directions.
 */
#include "sliceLayout.h"

#include "error.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace tav::analytics {

namespace {

const QString rootName = QStringLiteral("crossTableLayout");
// This reserved key is written as an empty null element rather than as text, and is read back as
// the same key.
const QString nullKey = QStringLiteral("\u0001");

struct Named {
    const char* name;
    int value;
};

// The words stored in the XML; on reading, a word missing from these tables makes the layout fail.
constexpr Named partNames[] = {{"value", int(DatePart::Value)},     {"year", int(DatePart::Year)},
                               {"quarter", int(DatePart::Quarter)}, {"month", int(DatePart::Month)},
                               {"day", int(DatePart::Day)}};
constexpr Named functionNames[] = {{"sum", int(Aggregate::Sum)},         {"count", int(Aggregate::Count)},
                                   {"average", int(Aggregate::Average)}, {"min", int(Aggregate::Min)},
                                   {"max", int(Aggregate::Max)},         {"distinct", int(Aggregate::Distinct)}};

template <size_t N>
QString nameOf(const Named (&table)[N], int value) {
    for (const Named& n : table)
        if (n.value == value) return QString::fromLatin1(n.name);
    return {};
}

template <size_t N>
std::optional<int> valueOf(const Named (&table)[N], QStringView name) {
    // Exact, case-sensitive match against the table's words.
    for (const Named& n : table)
        if (name == QLatin1StringView(n.name)) return n.value;
    return std::nullopt;
}

QString functionName(Aggregate a) { return nameOf(functionNames, int(a)); }

// --- writing ----------------------------------------------------------------

// An element's text; a carriage return goes as a character reference, since
// a reader takes a raw one for a line feed.
void writeText(QXmlStreamWriter& xml, const QString& element, const QString& text) {
    xml.writeStartElement(element);
    // The text "a\rb" becomes the text "a", the reference #13, then the text "b".
    const QStringList lines = text.split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
        // Empty pieces are skipped, so "\r" alone writes only the reference.
        if (!lines[i].isEmpty()) xml.writeCharacters(lines[i]);
    }
    xml.writeEndElement();
}

void writeKey(QXmlStreamWriter& xml, const QString& element, const QString& key) {
    // A null key is an empty null element whatever the element name would have been.
    if (key == nullKey) xml.writeEmptyElement(QStringLiteral("null"));
    else writeText(xml, element, key);
}

void writeDimensions(QXmlStreamWriter& xml, const QString& zone, const QList<Dimension>& dims) {
    // Empty zones are omitted; the reader then leaves that zone empty.
    if (dims.isEmpty()) return;
    xml.writeStartElement(zone);
    for (const Dimension& d : dims) {
        xml.writeEmptyElement(QStringLiteral("dimension"));
        xml.writeAttribute(QStringLiteral("field"), d.field);
        // The default whole-value part is not written. Year and month are written as "year month",
        // outermost first.
        if (d.parts != QList<DatePart>{DatePart::Value}) {
            QStringList parts;
            for (DatePart p : d.parts) parts.append(nameOf(partNames, int(p)));
            xml.writeAttribute(QStringLiteral("parts"), parts.join(u' '));
        }
        // A label sort writes no attribute, which the reader takes as the label sort.
        if (d.sort.by == AxisSort::By::Measure) {
            xml.writeAttribute(QStringLiteral("sort"), QStringLiteral("measure"));
            xml.writeAttribute(QStringLiteral("measure"), QString::number(d.sort.measure));
        }
        if (d.sort.descending) xml.writeAttribute(QStringLiteral("order"), QStringLiteral("descending"));
    }
    xml.writeEndElement();
}

template <typename T>
QList<T> sorted(const QSet<T>& set) {
    // Set order is unspecified; sorting keeps the written text the same for equal slices.
    QList<T> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

QString saveLayout(const Slice& slice) {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(rootName);
    // The reader refuses layouts whose version is above its own.
    xml.writeAttribute(QStringLiteral("version"), QString::number(layoutVersion));
    writeDimensions(xml, QStringLiteral("rows"), slice.rows);
    writeDimensions(xml, QStringLiteral("columns"), slice.columns);
    writeDimensions(xml, QStringLiteral("pages"), slice.pages);
    // Measures on rows is kept without measures too: the ones added later go there.
    if (!slice.measures.isEmpty() || slice.measuresOnRows) {
        xml.writeStartElement(QStringLiteral("measures"));
        if (slice.measuresOnRows) xml.writeAttribute(QStringLiteral("on"), QStringLiteral("rows"));
        for (const Measure& m : slice.measures) {
            xml.writeEmptyElement(QStringLiteral("measure"));
            xml.writeAttribute(QStringLiteral("field"), m.field);
            xml.writeAttribute(QStringLiteral("function"), functionName(m.function));
        }
        xml.writeEndElement();
    }
    for (const QString& field : sorted(QSet<QString>(slice.excluded.keyBegin(), slice.excluded.keyEnd()))) {
        // A field with an empty set writes nothing, matching the reader's treatment of a filter
        // with no exclusions.
        if (slice.excluded.value(field).isEmpty()) continue;
        xml.writeStartElement(QStringLiteral("filter"));
        xml.writeAttribute(QStringLiteral("field"), field);
        for (const QString& key : sorted(slice.excluded.value(field))) writeKey(xml, QStringLiteral("exclude"), key);
        xml.writeEndElement();
    }
    for (const Axis axis : {Axis::Rows, Axis::Columns})
        for (const QStringList& path : sorted(slice.collapsed(axis))) {
            xml.writeStartElement(QStringLiteral("collapsed"));
            xml.writeAttribute(QStringLiteral("axis"), axis == Axis::Rows ? QStringLiteral("rows")
                                                                          : QStringLiteral("columns"));
            for (const QString& key : path) writeKey(xml, QStringLiteral("member"), key);
            xml.writeEndElement();
        }
    // Written only when a total is off; with no totals element the reader turns both on.
    if (!slice.rowTotals || !slice.columnTotals) {
        xml.writeEmptyElement(QStringLiteral("totals"));
        xml.writeAttribute(QStringLiteral("rows"), slice.rowTotals ? QStringLiteral("on") : QStringLiteral("off"));
        xml.writeAttribute(QStringLiteral("columns"), slice.columnTotals ? QStringLiteral("on") : QStringLiteral("off"));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// --- reading ----------------------------------------------------------------

namespace {

// Every text taken from the XML reader is copied before it reads on: its
// views point into a buffer that the next read may overwrite.
class LayoutReader {
public:
    explicit LayoutReader(const QString& text) : xml(text) {}

    Slice read() {
        if (!xml.readNextStartElement()) fail(QStringLiteral("это не текст XML"));
        if (xml.name() != rootName) fail(QStringLiteral("это не схема кросс-таблицы"));
        bool ok = false;
        const int version = attribute(QStringLiteral("version")).toInt(&ok);
        if (!ok) fail(QStringLiteral("не указана версия"));
        // Older or equal versions are read; a newer one gets its own message instead of the
        // damaged-layout one.
        if (version > layoutVersion)
            throw Error(QStringLiteral("Схема записана более новой версией программы (версия %1); "
                                       "эта версия читает схемы до версии %2.")
                            .arg(version)
                            .arg(layoutVersion));
        while (xml.readNextStartElement()) element();
        // readNextStartElement also returns false on a parse error, so the error is checked after
        // the loop.
        if (xml.hasError()) fail(xml.errorString());
        // Run after all elements, because measures may come after the dimensions whose sorts refer
        // to them.
        checkDuplicates();
        return slice;
    }

private:
    // The message carries the reader's current line and column, which point at the offending
    // element.
    [[noreturn]] void fail(const QString& what) {
        throw Error(QStringLiteral("Схема повреждена: %1 (строка %2, позиция %3).")
                        .arg(what)
                        .arg(xml.lineNumber())
                        .arg(xml.columnNumber()));
    }

    // A missing attribute gives an empty string.
    QString attribute(const QString& name) const { return xml.attributes().value(name).toString(); }

    QString required(const QString& name) {
        const QString v = attribute(name);
        // An empty value counts as missing.
        if (v.isEmpty()) fail(QStringLiteral("у элемента «%1» нет атрибута «%2»").arg(xml.name(), name));
        return v;
    }

    [[noreturn]] void unknownElement() { fail(QStringLiteral("неизвестный элемент «%1»").arg(xml.name())); }

    void element() {
        // Copied, since the name's view points into the reader's buffer.
        const QString name = xml.name().toString();
        if (name == u"rows") dimensions(slice.rows);
        else if (name == u"columns") dimensions(slice.columns);
        else if (name == u"pages") dimensions(slice.pages);
        else if (name == u"measures") measures();
        else if (name == u"filter") filter();
        else if (name == u"collapsed") collapsed();
        else if (name == u"totals") totals();
        else unknownElement();
    }

    void dimensions(QList<Dimension>& into) {
        while (xml.readNextStartElement()) {
            if (xml.name() != u"dimension") unknownElement();
            Dimension d{required(QStringLiteral("field"))};
            // Split on spaces with empty parts skipped, so doubled spaces are tolerated.
            const QStringList parts = attribute(QStringLiteral("parts")).split(u' ', Qt::SkipEmptyParts);
            // A blank list of parts is the whole value, as no list is.
            if (!parts.isEmpty()) {
                d.parts.clear();
                for (const QString& p : parts) {
                    const auto part = valueOf(partNames, p);
                    if (!part) fail(QStringLiteral("неизвестная часть даты «%1»").arg(p));
                    d.parts.append(DatePart(*part));
                }
            }
            const QString sort = attribute(QStringLiteral("sort"));
            if (sort == u"measure") {
                d.sort.by = AxisSort::By::Measure;
                bool ok = false;
                d.sort.measure = attribute(QStringLiteral("measure")).toInt(&ok);
                // Only the sign is checked here; whether the measure exists is checked by
                // checkDuplicates once all measures are read.
                if (!ok || d.sort.measure < 0) fail(QStringLiteral("неверный номер показателя сортировки"));
            } else if (!sort.isEmpty() && sort != u"label") {
                fail(QStringLiteral("неизвестная сортировка «%1»").arg(sort));
            }
            // Any order value other than "descending" means ascending.
            d.sort.descending = attribute(QStringLiteral("order")) == u"descending";
            into.append(d);
            // Skips to the end of this dimension so the next loop turn sees its sibling; any
            // children are ignored.
            xml.skipCurrentElement();
        }
    }

    void measures() {
        // A missing or other "on" value puts measures on columns.
        slice.measuresOnRows = attribute(QStringLiteral("on")) == u"rows";
        while (xml.readNextStartElement()) {
            if (xml.name() != u"measure") unknownElement();
            const QString field = required(QStringLiteral("field"));
            const QString function = required(QStringLiteral("function"));
            const auto f = valueOf(functionNames, function);
            if (!f) fail(QStringLiteral("неизвестная функция «%1»").arg(function));
            slice.measures.append({field, Aggregate(*f)});
            xml.skipCurrentElement();
        }
    }

    QStringList keys(const QString& element) {
        QStringList list;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"null") {
                list.append(nullKey);
                xml.skipCurrentElement();
            } else if (xml.name() == element) {
                // Reads up to the end tag; the #13 reference comes back as a carriage return.
                list.append(xml.readElementText());
            } else {
                unknownElement();
            }
        }
        return list;
    }

    // A filter that leaves nothing out is no filter.
    void filter() {
        const QString field = required(QStringLiteral("field"));
        const QStringList out = keys(QStringLiteral("exclude"));
        // Several filter elements for one field are merged into one set.
        if (!out.isEmpty()) slice.excluded[field].unite(QSet<QString>(out.begin(), out.end()));
    }

    void collapsed() {
        const QString axis = attribute(QStringLiteral("axis"));
        if (axis != u"rows" && axis != u"columns") fail(QStringLiteral("неизвестная ось «%1»").arg(axis));
        const QStringList path = keys(QStringLiteral("member"));
        // The path's keys are read in order, outermost member first.
        slice.collapsed(axis == u"rows" ? Axis::Rows : Axis::Columns).insert(path);
    }

    void totals() {
        // An absent attribute means the total is on.
        slice.rowTotals = attribute(QStringLiteral("rows")) != u"off";
        slice.columnTotals = attribute(QStringLiteral("columns")) != u"off";
        xml.skipCurrentElement();
    }

    // A field is a dimension in one place at most.
    void checkDuplicates() {
        QStringList seen;
        for (const QList<Dimension>* zone : {&slice.rows, &slice.columns, &slice.pages})
            for (const Dimension& d : *zone) {
                if (seen.contains(d.field)) fail(QStringLiteral("поле «%1» указано дважды").arg(d.field));
                seen.append(d.field);
            }
        for (const QList<Dimension>* axis : {&slice.rows, &slice.columns})
            for (const Dimension& d : *axis)
                if (d.sort.by == AxisSort::By::Measure && d.sort.measure >= slice.measures.size())
                    fail(QStringLiteral("сортировка по несуществующему показателю"));
    }

    QXmlStreamReader xml;
    Slice slice;
};

} // namespace

Slice readLayout(const QString& text) {
    // Each call uses a fresh reader, so no state carries over between layouts.
    return LayoutReader(text).read();
}

QString droppedFieldsMessage(const QStringList& dropped) {
    if (dropped.isEmpty()) return {};
    QStringList quoted;
    for (const QString& f : dropped) quoted.append(QStringLiteral("«%1»").arg(f));
    // Fields ["a","b"] give «a», «b» joined into one sentence.
    return QStringLiteral("В запросе больше нет полей %1: схема применена без них.").arg(quoted.join(QStringLiteral(", ")));
}

} // namespace tav::analytics
