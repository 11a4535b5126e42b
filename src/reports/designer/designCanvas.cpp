/*
 * Draws a report template as a page of stacked bands, each with a caption strip above its area,
 * and lets the mouse and keys select, move, resize and delete its objects. Layout is kept in
 * millimetres and turned into pixels by `scale` plus a fixed `margin`; bandTop, objectRect and hit
 * all derive from that one mapping, so painting and hit testing agree. A press picks the selection
 * and starts a drag, each move edits the object's geometry starting from the geometry saved at the
 * press, and the release emits changed once if anything moved. Key moves, resizes and deletions
 * emit changed on every action. The template is not owned here.
 */
#include "designCanvas.h"

#include "pagePainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tav::report {

namespace {

// Left outside the page on every side, so the page's origin in pixels is (margin, margin) and
// sizeHint adds it twice.
const double margin = 8;   // pixels around the page

// Turns a template object into what paintPage draws, so the design shows objects as a prepared
// page would. The kind is converted by its number, which holds only while PageItem::Kind lists the
// kinds in the same order as ReportObject::Kind. Picture bytes are decoded again on every paint.
PageItem designItem(const ReportObject& o, const QRectF& rect) {
    PageItem item;
    item.kind = PageItem::Kind(int(o.kind));
    item.rect = rect;
    item.text = o.text;
    item.font = o.font;
    item.halign = o.halign;
    item.valign = o.valign;
    item.wordWrap = o.wordWrap;
    item.color = o.color;
    item.fill = o.fill;
    item.frame = o.frame;
    item.lineWidth = o.lineWidth;
    if (o.kind == ReportObject::Kind::Picture) item.picture.loadFromData(o.picture);
    return item;
}

// Rounds to the nearest half millimetre: 12.26 gives round(24.52) = 25, then 12.5.
double snapMm(double v) { return std::round(v * 2) / 2; }

} // namespace

// Strong focus lets the arrow and Delete keys reach keyPressEvent; mouse tracking lets
// mouseMoveEvent set the cursor over objects and handles with no button held.
DesignCanvas::DesignCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

// A new design clears the selection, since its indexes may not exist in it, and the widget resizes
// itself because the designer's scroll area does not resize it.
void DesignCanvas::setDesign(ReportTemplate* d) {
    design = d;
    selected = {};
    updateGeometry();
    resize(sizeHint());
    update();
}

// Emits selectionChanged even when s equals the current selection, which is why mousePressEvent
// compares first.
void DesignCanvas::setSelection(Selection s) {
    selected = s;
    update();
    emit selectionChanged();
}

// Page width by the taller of the page and the stacked bands. At 96/25.4 ≈ 3.78 px per mm a 210 mm
// page is about 793.7 px, plus 16 px of margin, 809 px after truncation.
QSize DesignCanvas::sizeHint() const {
    if (!design) return {400, 400};
    const double height = bandTop(int(design->bands.size())) + design->page.bottom;
    return QSize(int(design->page.width * scale + 2 * margin), int(std::max(height, design->page.height) * scale + 2 * margin));
}

// Adds, from the page's top margin, each earlier band's caption and height; passing the band count
// gives the bottom of the last band, which sizeHint, paintEvent and hit rely on.
double DesignCanvas::bandTop(int band) const {
    double y = design->page.top;
    for (int i = 0; i < band && i < design->bands.size(); ++i) y += bandTitleHeight() + design->bands[i].height;
    return y;
}

// Object geometry is relative to the band's area under its caption and to the page's left margin;
// both are added in mm before scaling, then the pixel margin.
QRectF DesignCanvas::objectRect(int band, int object) const {
    const QRectF g = design->bands[band].objects[object].geometry;
    const double top = bandTop(band) + bandTitleHeight();
    return QRectF(margin + (design->page.left + g.x()) * scale, margin + (top + g.y()) * scale, g.width() * scale,
                  g.height() * scale);
}

// An 8 px square centred on the object's bottom right corner, so it keeps its size at any scale.
QRectF DesignCanvas::handleRect(const QRectF& r) const { return QRectF(r.right() - 4, r.bottom() - 4, 8, 8); }

// Objects are tried from the last band and last object back, so where they overlap the one painted
// last wins; each rectangle is widened by 3 px so flat lines can be hit.
Selection DesignCanvas::hit(const QPointF& at) const {
    if (!design) return {};
    for (int b = int(design->bands.size()) - 1; b >= 0; --b) {
        for (int o = int(design->bands[b].objects.size()) - 1; o >= 0; --o)
            if (objectRect(b, o).adjusted(-3, -3, 3, 3).contains(at)) return {b, o};
    }
    // With no object hit, the band is found by height alone, caption or area, whatever x is; above
    // the first band or below the last gives the empty selection.
    const double y = (at.y() - margin) / scale;
    for (int b = 0; b < design->bands.size(); ++b)
        if (y >= bandTop(b) && y < bandTop(b + 1)) return {b, -1};
    return {};
}

// Paints the caption, with the band's dataset and group condition when set, then the dashed area
// inside the side margins, the objects, and last the selection marks on top of them.
void DesignCanvas::paintBand(QPainter& p, int b) const {
    const Band& band = design->bands[b];
    const double top = bandTop(b);
    const QRectF caption(margin, margin + top * scale, design->page.width * scale, bandTitleHeight() * scale);
    // The caption is highlighted only when the band itself, not one of its objects, is selected.
    const bool bandSelected = selected.band == b && selected.object < 0;
    p.fillRect(caption, bandSelected ? QColor(255, 220, 150) : QColor(225, 232, 245));
    p.setPen(QColor(90, 90, 120));
    QFont small = font();
    small.setPointSizeF(8);
    p.setFont(small);
    QString title = QStringLiteral("%1: %2").arg(bandKindName(band.kind), band.name);
    if (!band.dataset.isEmpty()) title += QStringLiteral("  (%1)").arg(band.dataset);
    if (!band.condition.isEmpty()) title += QStringLiteral("  [%1]").arg(band.condition);
    p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    const QRectF area(margin + design->page.left * scale, caption.bottom(),
                      (design->page.width - design->page.left - design->page.right) * scale, band.height * scale);
    p.setPen(QPen(QColor(180, 180, 200), 1, Qt::DashLine));
    p.drawRect(area);
    // objectRect already includes margin and scale; dividing by scale gives positions that
    // paintPage scales back to the same pixels.
    PreparedPage page;
    for (int o = 0; o < band.objects.size(); ++o) {
        const ReportObject& object = band.objects[o];
        const QRectF r = objectRect(b, o);
        page.items.append(designItem(object, QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale)));
    }
    paintPage(p, page, scale);
    for (int o = 0; o < band.objects.size(); ++o) {
        const QRectF r = objectRect(b, o);
        if (selected.band == b && selected.object == o) {
            p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            p.fillRect(handleRect(r), QColor(0, 90, 200));
        } else if (band.objects[o].kind == ReportObject::Kind::Text && !band.objects[o].frame.sides) {
            p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }
}

// The white page is as tall as sizeHint allows for; the widget's dark background fills the rest.
void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!design) return;
    const double height = std::max(design->page.height, bandTop(int(design->bands.size())) + design->page.bottom);
    p.fillRect(QRectF(margin, margin, design->page.width * scale, height * scale), Qt::white);
    for (int b = 0; b < design->bands.size(); ++b) paintBand(p, b);
}

// Null when nothing or a band is selected, or when the indexes no longer fit the design.
ReportObject* DesignCanvas::selectedObject() {
    if (!design || selected.band < 0 || selected.object < 0 || selected.band >= design->bands.size()) return nullptr;
    Band& band = design->bands[selected.band];
    return selected.object < band.objects.size() ? &band.objects[selected.object] : nullptr;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    // A resize starts only on the handle of an object that was already selected; pressing any
    // other object starts a move, and a band or the empty area starts no drag.
    const Selection s = hit(event->position());
    if (s.band >= 0 && s.object >= 0 && selected == s && handleRect(objectRect(s.band, s.object)).contains(event->position()))
        drag = Drag::Resize;
    else if (s.object >= 0)
        drag = Drag::Move;
    else
        drag = Drag::None;
    if (!(s == selected)) setSelection(s);
    // The geometry at the press is kept so each move computes from it, and rounding to half
    // millimetres does not build up over many events.
    if (ReportObject* o = selectedObject()) {
        dragStart = event->position();
        dragOriginal = o->geometry;
        dragChanged = false;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    ReportObject* o = selectedObject();
    // With no drag under way the move only sets the cursor: diagonal over the selected object's
    // handle, move cross over any object, arrow elsewhere.
    if (!o || drag == Drag::None) {
        const Selection s = hit(event->position());
        const bool onHandle = s == selected && s.object >= 0 && handleRect(objectRect(s.band, s.object)).contains(event->position());
        setCursor(onHandle ? Qt::SizeFDiagCursor : (s.object >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor));
        return;
    }
    // Offset in mm from the press. Example: 19 px right at 3.78 px/mm is 5.03 mm; from x 10 that
    // gives 15.03, snapped to 15.
    const QPointF d = (event->position() - dragStart) / scale;
    QRectF g = dragOriginal;
    // A move snaps the position, a resize the size; width stays at least 1 mm and height at least
    // 0 so lines may stay flat.
    if (drag == Drag::Move) g.moveTo(snapMm(g.x() + d.x()), snapMm(g.y() + d.y()));
    else g.setSize(QSizeF(std::max(1.0, snapMm(g.width() + d.x())), std::max(0.0, snapMm(g.height() + d.y()))));
    // Repaints and counts a change only when the snapped result differs, so jitter below half a
    // millimetre does neither.
    if (g != o->geometry) {
        o->geometry = g;
        dragChanged = true;
        update();
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    // Only a drag that changed something is reported, so a plain click adds no undo step.
    if (drag != Drag::None && dragChanged) emit changed();
    drag = Drag::None;
    dragChanged = false;
}

// Key moves are not snapped, so a 0.1 mm step with Ctrl keeps its precision; each call emits
// changed.
void DesignCanvas::moveSelected(double dx, double dy) {
    if (ReportObject* o = selectedObject()) {
        o->geometry.translate(dx, dy);
        update();
        emit changed();
    }
}

// Same lower limits as a resize drag: 1 mm width, 0 mm height.
void DesignCanvas::resizeSelected(double dw, double dh) {
    if (ReportObject* o = selectedObject()) {
        o->geometry.setWidth(std::max(1.0, o->geometry.width() + dw));
        o->geometry.setHeight(std::max(0.0, o->geometry.height() + dh));
        update();
        emit changed();
    }
}

// With a band selected the band and all its objects go; either way the selection is cleared and
// the canvas resized to the remaining bands.
void DesignCanvas::deleteSelected() {
    if (!design || selected.band < 0) return;
    if (selected.object >= 0) design->bands[selected.band].objects.removeAt(selected.object);
    else design->bands.removeAt(selected.band);
    selected = {};
    updateGeometry();
    resize(sizeHint());
    update();
    emit selectionChanged();
    emit changed();
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    // Ctrl chooses a 0.1 mm step instead of 1 mm; Shift resizes instead of moving. With no object
    // selected both do nothing.
    const double step = (event->modifiers() & Qt::ControlModifier) ? 0.1 : 1;
    const bool sizing = event->modifiers() & Qt::ShiftModifier;
    auto act = [&](double dx, double dy) { sizing ? resizeSelected(dx, dy) : moveSelected(dx, dy); };
    switch (event->key()) {
    case Qt::Key_Left: act(-step, 0); break;
    case Qt::Key_Right: act(step, 0); break;
    case Qt::Key_Up: act(0, -step); break;
    case Qt::Key_Down: act(0, step); break;
    case Qt::Key_Delete: deleteSelected(); break;
    // Other keys go to QWidget unaccepted, so parent widgets may still handle them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace tav::report
