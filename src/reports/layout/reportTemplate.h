#pragma once
// A report template: the page, the queries whose rows feed the data bands,
// the report's variables, and the bands with their objects. Geometry is in
// millimetres; an object's place is relative to the top left of its band's
// printable area. Plain values: copied, compared and serialised whole.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

namespace tav::report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Frame lines of an object, any of the four sides.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Frame {
    int sides = 0;
    double width = 0.2;   // mm
    QColor color = Qt::black;
    bool operator==(const Frame&) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct ReportObject {
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QString name;
    QRectF geometry;            // mm; a line runs from the top left to the bottom right corner
    // Text: literal text with expressions in square brackets.
    QString text;
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false;       // grows downwards to fit its text (and its band with it)
    QString format;             // display format of the values: "#,##0.00", "dd.mm.yyyy"
    QColor color = Qt::black;   // text, line
    QColor fill;                // invalid: transparent
    Frame frame;                // text and rectangle
    double lineWidth = 0.2;     // line, mm
    QByteArray picture;         // PNG or JPEG bytes
    bool operator==(const ReportObject&) const = default;
};

enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, ReportSummary };

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;          // mm
    QString dataset;             // master data: the query whose rows it prints; empty: printed once
    QString condition;           // group header: a new group starts where this expression's value changes
    bool startNewPage = false;   // a page break before the band (not before the first one on a page)
    bool printOnFirstPage = true;   // page header and footer
    QList<ReportObject> objects;
    bool operator==(const Band&) const = default;
};

struct Query {
    QString name;   // how bands and fields name it: fdsPay."AMOUNT"
    QString sql;    // a select; its :parameters take the report variables of the same names
    bool operator==(const Query&) const = default;
};

struct Variable {
    QString name;
    QString expression;   // the value the template gives it; the program may set another
    bool operator==(const Variable&) const = default;
};

struct PageSetup {
    double width = 210;    // mm, as oriented
    double height = 297;
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    bool operator==(const PageSetup&) const = default;
};

struct ReportTemplate {
    QString title;           // shown by the preview and the designer
    PageSetup page;
    QList<Query> queries;
    QList<Variable> variables;
    QList<Band> bands;       // in the order they stand on the design page
    bool operator==(const ReportTemplate&) const = default;

    bool isEmpty() const { return bands.isEmpty() && queries.isEmpty() && variables.isEmpty(); }
    Band* band(const QString& name);
    const Query* query(const QString& name) const;
    // A name not used by any band or object yet: prefix + the first free number.
    QString freeName(const QString& prefix) const;
};

QString bandKindName(BandKind kind);        // Russian, for the designer
double bandTitleHeight();                   // the designer's caption strip above a band, mm

} // namespace tav::report
