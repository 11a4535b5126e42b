/*
 * Turns a report template into versioned XML text and back. Writer walks the template in a fixed
 * order (title, page, variables, queries, then bands with their objects) and leaves out many
 * attributes whose value equals that of a default-constructed member. Reader walks the same
 * elements in any order and restores those defaults for absent attributes. It throws TemplateError
 * through fail for any unknown element, malformed value or out-of-range number. Both sides share
 * kindNames, number and colour, so a loaded value is rounded the way a save would print it, and
 * saving a loaded template gives the same bytes.
 */
#include "templateXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace tav::report {

namespace {

// The reader rejects any document whose first element has another name.
const QString rootName = QStringLiteral("tav-report");

struct KindName {
    BandKind kind;
    const char* name;
};
// Searched linearly by both sides. A kind missing here is written without a kind attribute, and
// the reader then fails on that band.
const KindName kindNames[] = {
    {BandKind::ReportTitle, "reportTitle"}, {BandKind::PageHeader, "pageHeader"},
    {BandKind::GroupHeader, "groupHeader"}, {BandKind::MasterData, "masterData"},
    {BandKind::GroupFooter, "groupFooter"}, {BandKind::PageFooter, "pageFooter"},
    {BandKind::ReportSummary, "reportSummary"},
};

// Uses 'g' form with twelve significant digits: 210 gives "210", 0.5 gives "0.5", and
// 0.30000000000000004 gives "0.3".
QString number(double v) { return QString::number(v, 'g', 12); }
// #rrggbb, or #aarrggbb for a colour that is not opaque.
QString colour(const QColor& c) { return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb); }

// Sizes and places beyond a hundred metres are no template's.
constexpr double largestNumber = 100000;

// Letters always come in l, t, r, b order: left plus bottom gives "lb". No sides gives an empty
// text, which text() then leaves out.
QString sides(int s) {
    QString out;
    if (s & FrameLeft) out += u'l';
    if (s & FrameTop) out += u't';
    if (s & FrameRight) out += u'r';
    if (s & FrameBottom) out += u'b';
    return out;
}

// ---- writing ----

class Writer {
public:
    // The writer appends to `out`, which must outlive it.
    explicit Writer(QByteArray& out) : xml(&out) { xml.setAutoFormatting(true); xml.setAutoFormattingIndent(1); }

    // The title is an attribute of the root, so it must be written before the first child element
    // closes the start tag.
    void write(const ReportTemplate& t) {
        xml.writeStartDocument();
        xml.writeStartElement(rootName);
        xml.writeAttribute(QStringLiteral("version"), QString::number(templateFormatVersion));
        text(QStringLiteral("title"), t.title, {});
        page(t.page);
        for (const Variable& v : t.variables) {
            xml.writeEmptyElement(QStringLiteral("variable"));
            xml.writeAttribute(QStringLiteral("name"), v.name);
            xml.writeAttribute(QStringLiteral("value"), v.expression);
        }
        for (const Query& q : t.queries) {
            xml.writeStartElement(QStringLiteral("query"));
            xml.writeAttribute(QStringLiteral("name"), q.name);
            // Query text goes through characters so that carriage returns in the SQL survive a
            // reload.
            characters(q.sql);
            xml.writeEndElement();
        }
        for (const Band& b : t.bands) band(b);
        xml.writeEndElement();
        xml.writeEndDocument();
    }

private:
    // An element's text; a carriage return goes as a character reference, since
    // a reader takes a raw one for a line feed.
    void characters(const QString& text) {
        // Splitting on '\r' turns "a\r\nb" into "a" and "\nb", written with "&#13;" between them.
        // Empty pieces are skipped, so a lone "\r" writes only the reference.
        const QStringList lines = text.split(u'\r');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
            if (!lines[i].isEmpty()) xml.writeCharacters(lines[i]);
        }
    }

    // Compares exactly against the default; the reader supplies the same default when the
    // attribute is absent.
    void num(const QString& name, double v, double def) {
        if (v != def) xml.writeAttribute(name, number(v));
    }
    void flag(const QString& name, bool v, bool def) {
        if (v != def) xml.writeAttribute(name, v ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void text(const QString& name, const QString& v, const QString& def) {
        if (v != def) xml.writeAttribute(name, v);
    }
    // An invalid colour is never written, so it loads back as the default.
    void color(const QString& name, const QColor& v, const QColor& def) {
        if (v != def && v.isValid()) xml.writeAttribute(name, colour(v));
    }

    void page(const PageSetup& p) {
        // Relies on PageSetup's operator==. When every field is default, the whole page element is
        // left out.
        const PageSetup d;
        if (p == d) return;
        xml.writeEmptyElement(QStringLiteral("page"));
        num(QStringLiteral("width"), p.width, d.width);
        num(QStringLiteral("height"), p.height, d.height);
        flag(QStringLiteral("landscape"), p.landscape, d.landscape);
        num(QStringLiteral("left"), p.left, d.left);
        num(QStringLiteral("top"), p.top, d.top);
        num(QStringLiteral("right"), p.right, d.right);
        num(QStringLiteral("bottom"), p.bottom, d.bottom);
    }

    // Height is always written, because the reader treats a band without height as an error.
    void band(const Band& b) {
        const Band d;
        xml.writeStartElement(QStringLiteral("band"));
        for (const KindName& k : kindNames)
            if (k.kind == b.kind) xml.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(k.name));
        text(QStringLiteral("name"), b.name, {});
        xml.writeAttribute(QStringLiteral("height"), number(b.height));
        text(QStringLiteral("dataset"), b.dataset, {});
        text(QStringLiteral("condition"), b.condition, {});
        flag(QStringLiteral("newPage"), b.startNewPage, d.startNewPage);
        flag(QStringLiteral("firstPage"), b.printOnFirstPage, d.printOnFirstPage);
        for (const ReportObject& o : b.objects) object(o);
        xml.writeEndElement();
    }

    void object(const ReportObject& o) {
        const ReportObject d;
        // Indexed by the Kind's integer value. The order must stay Text, Line, Rect, Picture,
        // matching the tags the reader maps back.
        static const char* const tags[] = {"text", "line", "rect", "picture"};
        xml.writeStartElement(QString::fromLatin1(tags[int(o.kind)]));
        text(QStringLiteral("name"), o.name, {});
        // Geometry is always written, even zeros; the reader would default each missing one to 0.
        xml.writeAttribute(QStringLiteral("x"), number(o.geometry.x()));
        xml.writeAttribute(QStringLiteral("y"), number(o.geometry.y()));
        xml.writeAttribute(QStringLiteral("width"), number(o.geometry.width()));
        xml.writeAttribute(QStringLiteral("height"), number(o.geometry.height()));
        switch (o.kind) {
        case ReportObject::Kind::Text: textAttributes(o, d); break;
        case ReportObject::Kind::Line:
            num(QStringLiteral("lineWidth"), o.lineWidth, d.lineWidth);
            color(QStringLiteral("color"), o.color, d.color);
            break;
        case ReportObject::Kind::Rect: boxAttributes(o, d); break;
        case ReportObject::Kind::Picture: break;
        }
        // Text must come after every attribute, since writing characters closes the start tag.
        if (o.kind == ReportObject::Kind::Text) characters(o.text);
        if (o.kind == ReportObject::Kind::Picture) xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
        xml.writeEndElement();
    }

    void textAttributes(const ReportObject& o, const ReportObject& d) {
        text(QStringLiteral("font"), o.font.family, d.font.family);
        num(QStringLiteral("size"), o.font.size, d.font.size);
        // Compared with false because the reader also defaults these three flags to false.
        flag(QStringLiteral("bold"), o.font.bold, false);
        flag(QStringLiteral("italic"), o.font.italic, false);
        flag(QStringLiteral("underline"), o.font.underline, false);
        // Indexed by enum value, in the same order as the reader's choice lists. The reader fills
        // an absent alignment with enumerator 0, so leaving one out round-trips only while the
        // default is the first enumerator.
        static const char* const h[] = {"left", "center", "right", "justify"};
        static const char* const v[] = {"top", "center", "bottom"};
        if (o.halign != d.halign) xml.writeAttribute(QStringLiteral("halign"), QString::fromLatin1(h[int(o.halign)]));
        if (o.valign != d.valign) xml.writeAttribute(QStringLiteral("valign"), QString::fromLatin1(v[int(o.valign)]));
        flag(QStringLiteral("wrap"), o.wordWrap, d.wordWrap);
        flag(QStringLiteral("stretch"), o.stretch, d.stretch);
        text(QStringLiteral("format"), o.format, {});
        color(QStringLiteral("color"), o.color, d.color);
        // Text objects carry a fill and frame too, so they share the rectangle's attributes.
        boxAttributes(o, d);
    }

    void boxAttributes(const ReportObject& o, const ReportObject& d) {
        color(QStringLiteral("fill"), o.fill, d.fill);
        text(QStringLiteral("frame"), sides(o.frame.sides), {});
        num(QStringLiteral("frameWidth"), o.frame.width, d.frame.width);
        color(QStringLiteral("frameColor"), o.frame.color, d.frame.color);
    }

    QXmlStreamWriter xml;
};

// ---- reading ----

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : xml(bytes) {}

    // The version must parse as an integer from 1 to templateFormatVersion. A missing attribute
    // gives a null text, whose toInt fails.
    ReportTemplate read() {
        if (!xml.readNextStartElement()) fail(QStringLiteral("Это не шаблон отчета: файл пуст или не является XML"));
        if (xml.name() != rootName) fail(QStringLiteral("Это не шаблон отчета этой программы (корневой элемент «%1»)").arg(xml.name()));
        bool ok = false;
        const int version = attribute(u"version").toInt(&ok);
        if (!ok || version < 1) fail(QStringLiteral("У шаблона отчета нет номера версии"));
        if (version > templateFormatVersion)
            fail(QStringLiteral("Шаблон отчета версии %1 сделан более новой программой").arg(version));
        ReportTemplate t;
        t.title = attribute(u"title");
        // Children may come in any order and number; a repeated page replaces the earlier one.
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            if (name == u"page") t.page = page();
            else if (name == u"variable") t.variables.append(variable());
            else if (name == u"query") t.queries.append(query());
            else if (name == u"band") t.bands.append(band());
            else unknown();
        }
        // readNextStartElement returns false both at the root's end and on a parse error, so the
        // error is checked here.
        check();
        // Steps past the root's end tag over trailing whitespace, comments and the document end,
        // so an error the stream reader reports after the root still fails the load.
        xml.readNext();
        while (!xml.atEnd() && (xml.isWhitespace() || xml.isComment() || xml.isEndDocument())) xml.readNext();
        check();
        return t;
    }

private:
    // An attribute of the current element; a null text when it is not there.
    QString attribute(QStringView name) const { return xml.attributes().value(name.toString()).toString(); }

    // Adds the reader's current line number. Being noreturn, callers need no value after it.
    [[noreturn]] void fail(const QString& what) {
        throw TemplateError(QStringLiteral("Шаблон отчета поврежден или чужой: %1 (строка %2)").arg(what).arg(xml.lineNumber()));
    }
    void check() {
        if (xml.hasError()) fail(xml.errorString());
    }
    [[noreturn]] void unknown() { fail(QStringLiteral("неизвестный элемент «%1»").arg(xml.name())); }

    // A number as the writer gives it back: to twelve significant digits.
    double num(QStringView name, double def) {
        const QString v = attribute(name);
        if (v.isNull()) return def;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) fail(QStringLiteral("атрибут %1 должен быть числом, а не «%2»").arg(name).arg(v));
        if (!(std::fabs(d) <= largestNumber))
            fail(QStringLiteral("атрибут %1=«%2» вне допустимых пределов ±%3").arg(name).arg(v).arg(largestNumber));
        return number(d).toDouble();
    }
    // Only "0" and "1" are accepted; "true" or "" fail.
    bool flag(QStringView name, bool def) {
        const QString v = attribute(name);
        if (v.isNull()) return def;
        if (v != u"0" && v != u"1") fail(QStringLiteral("атрибут %1 должен быть 0 или 1").arg(name));
        return v == u"1";
    }
    // An attribute present but empty returns "" rather than the default.
    QString str(QStringView name, const QString& def = {}) {
        const QString v = attribute(name);
        return v.isNull() ? def : v;
    }
    // A colour as the writer gives it back: eight bits a channel.
    QColor color(QStringView name, const QColor& def) {
        const QString v = attribute(name);
        if (v.isNull()) return def;
        const QColor c = QColor::fromString(v);
        if (!c.isValid()) fail(QStringLiteral("неверный цвет «%1»").arg(v));
        return QColor::fromString(colour(c));
    }
    // Any child element is an error. Character data inside is passed over by readNextStartElement.
    void leaf() {
        if (xml.readNextStartElement()) unknown();
        check();
    }
    // A child element inside the text is an error, which check turns into a TemplateError.
    QString content() {
        const QString s = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        check();
        return s;
    }

    PageSetup page() {
        PageSetup p;
        p.width = num(u"width", p.width);
        p.height = num(u"height", p.height);
        p.landscape = flag(u"landscape", p.landscape);
        p.left = num(u"left", p.left);
        p.top = num(u"top", p.top);
        p.right = num(u"right", p.right);
        p.bottom = num(u"bottom", p.bottom);
        // Margins must leave room: width 210 with left 10 and right 200 fails, since 210 <= 210.
        if (p.width <= p.left + p.right || p.height <= p.top + p.bottom) fail(QStringLiteral("поля не оставляют места на странице"));
        leaf();
        return p;
    }

    Variable variable() {
        Variable v{str(u"name"), str(u"value")};
        // A missing name attribute also ends here, as it reads as empty.
        if (v.name.isEmpty()) fail(QStringLiteral("у переменной нет имени"));
        leaf();
        return v;
    }

    Query query() {
        Query q;
        q.name = str(u"name");
        if (q.name.isEmpty()) fail(QStringLiteral("у запроса нет имени"));
        q.sql = content();
        return q;
    }

    Band band() {
        Band b;
        const QString kind = attribute(u"kind");
        bool known = false;
        for (const KindName& k : kindNames)
            if (kind == QLatin1String(k.name)) {
                b.kind = k.kind;
                known = true;
            }
        if (!known) fail(QStringLiteral("неизвестный вид полосы «%1»").arg(kind));
        b.name = str(u"name");
        // A default of -1 makes a missing height an error, while 0 is accepted.
        b.height = num(u"height", -1);
        if (b.height < 0) fail(QStringLiteral("у полосы нет высоты"));
        b.dataset = str(u"dataset");
        b.condition = str(u"condition");
        b.startNewPage = flag(u"newPage", b.startNewPage);
        b.printOnFirstPage = flag(u"firstPage", b.printOnFirstPage);
        while (xml.readNextStartElement()) b.objects.append(object());
        check();
        return b;
    }

    // An object's attributes, those of its kind only: the others would not be saved.
    ReportObject object() {
        ReportObject o;
        const QString tag = xml.name().toString();
        if (tag == u"text") o.kind = ReportObject::Kind::Text;
        else if (tag == u"line") o.kind = ReportObject::Kind::Line;
        else if (tag == u"rect") o.kind = ReportObject::Kind::Rect;
        else if (tag == u"picture") o.kind = ReportObject::Kind::Picture;
        else unknown();
        o.name = str(u"name");
        o.geometry = QRectF(num(u"x", 0), num(u"y", 0), num(u"width", 0), num(u"height", 0));
        // Attributes belonging to other kinds are ignored. A text or picture takes its element
        // content, while a line or rect must be empty of child elements.
        switch (o.kind) {
        case ReportObject::Kind::Text:
            textAttributes(o);
            o.text = content();
            break;
        case ReportObject::Kind::Line:
            o.lineWidth = num(u"lineWidth", o.lineWidth);
            o.color = color(u"color", o.color);
            leaf();
            break;
        case ReportObject::Kind::Rect:
            boxAttributes(o);
            leaf();
            break;
        case ReportObject::Kind::Picture: o.picture = QByteArray::fromBase64(content().toLatin1()); break;
        }
        return o;
    }

    void textAttributes(ReportObject& o) {
        o.font.family = str(u"font", o.font.family);
        o.font.size = num(u"size", o.font.size);
        // Checked after rounding, so size 0 or any negative value fails.
        if (o.font.size <= 0) fail(QStringLiteral("размер шрифта должен быть больше нуля"));
        o.font.bold = flag(u"bold", false);
        o.font.italic = flag(u"italic", false);
        o.font.underline = flag(u"underline", false);
        o.halign = choice<HAlign>(u"halign", {u"left", u"center", u"right", u"justify"});
        o.valign = choice<VAlign>(u"valign", {u"top", u"center", u"bottom"});
        o.wordWrap = flag(u"wrap", o.wordWrap);
        o.stretch = flag(u"stretch", o.stretch);
        o.format = str(u"format");
        o.color = color(u"color", o.color);
        boxAttributes(o);
    }

    void boxAttributes(ReportObject& o) {
        o.fill = color(u"fill", o.fill);
        // An absent frame reads as empty, which is no sides.
        o.frame.sides = frameSides(str(u"frame"));
        o.frame.width = num(u"frameWidth", o.frame.width);
        o.frame.color = color(u"frameColor", o.frame.color);
    }

    // An absent attribute gives enumerator 0. A present one must match a name, and its position is
    // the value: halign "center" gives 1.
    template <typename E>
    E choice(QStringView name, std::initializer_list<QStringView> names) {
        const QString v = attribute(name);
        if (v.isNull()) return E(0);
        int i = 0;
        for (QStringView n : names) {
            if (v == n) return E(i);
            ++i;
        }
        fail(QStringLiteral("неверное значение %1=«%2»").arg(name).arg(v));
    }

    // Letters may come in any order or repeat: "bl" equals "lb", and "ll" equals "l".
    int frameSides(const QString& s) {
        int out = 0;
        for (QChar c : s) {
            if (c == u'l') out |= FrameLeft;
            else if (c == u't') out |= FrameTop;
            else if (c == u'r') out |= FrameRight;
            else if (c == u'b') out |= FrameBottom;
            else fail(QStringLiteral("неверные стороны рамки «%1»").arg(s));
        }
        return out;
    }

    QXmlStreamReader xml;
};

} // namespace

QByteArray saveTemplate(const ReportTemplate& report) {
    QByteArray out;
    Writer(out).write(report);
    return out;
}

// Errors reach the caller as TemplateError, thrown by fail.
ReportTemplate loadTemplate(const QByteArray& bytes) {
    return Reader(bytes).read();
}

} // namespace tav::report
