/*
 * Draws a prepared report's pages one under another in a scroll area, each centred horizontally
 * with a gap around it, scaled by the logical DPI and a zoom factor. updateScrollBars lays the
 * pages out into tops, the content y of each page, and sets the scroll ranges. It must run
 * whenever the report, the zoom or the viewport size changes, because painting, currentPage and
 * showPage all read tops, and painting expects one entry per report page. Scrolling repaints and
 * emits currentPageChanged when the page at the top changes.
 */
#include "pageView.h"

#include "pagePainter.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace tav::report {

namespace {
// Pixels between pages and around the edges of the content.
const int gap = 12;
}

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

// At zoom 1 a millimetre has its real size at the logical DPI: 96 dpi gives about 3.78 pixels per
// millimetre.
double PageView::pixelsPerMm() const { return logicalDpiX() / 25.4 * zoomFactor; }

// The view keeps only the pointer, so the report must stay alive while it is shown; a new report
// needs a new layout before the next paint.
void PageView::setReport(const PreparedReport* r) {
    report = r;
    updateScrollBars();
    viewport()->update();
}

// The top page is read before the zoom changes and scrolled back to after the layout is redone, so
// zooming keeps the same page in view; the factor is held between 0.1 and 8.
void PageView::setZoom(double zoom) {
    const int page = currentPage();
    zoomFactor = std::clamp(zoom, 0.1, 8.0);
    updateScrollBars();
    showPage(page);
}

// The zoom at which the first page, plus a gap on each side, fills the viewport's width; 1 when
// there is nothing to show.
double PageView::fitWidthZoom() const {
    if (!report || report->pages.isEmpty()) return 1;
    return (viewport()->width() - 2 * gap) / (report->pages.first().size.width() * logicalDpiX() / 25.4);
}

double PageView::fitPageZoom() const {
    if (!report || report->pages.isEmpty()) return 1;
    const QSizeF mm = report->pages.first().size;
    const double k = logicalDpiX() / 25.4;
    // The smaller of the width and height ratios, so the whole first page fits in the viewport.
    return std::min((viewport()->width() - 2 * gap) / (mm.width() * k), (viewport()->height() - 2 * gap) / (mm.height() * k));
}

// Each page starts gap pixels below the previous one's bottom, and the content is as wide as the
// widest page plus a gap on each side. The vertical range lets the last page scroll until its
// bottom gap meets the viewport's bottom edge.
void PageView::updateScrollBars() {
    tops.clear();
    int y = gap, width = 0;
    const double k = pixelsPerMm();
    if (report)
        for (const PreparedPage& p : report->pages) {
            tops.append(y);
            y += int(p.size.height() * k) + gap;
            width = std::max(width, int(p.size.width() * k));
        }
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width + 2 * gap - viewport()->width()));
}

int PageView::pageTop(int page) const { return tops.value(page); }

int PageView::currentPage() const {
    // With twice the gap added, the page placed by showPage (scroll value at its top minus gap)
    // counts as current, since its top lies above this y.
    const int y = verticalScrollBar()->value() + 2 * gap;   // the page at the top of the view
    int page = 0;
    for (int i = 0; i < tops.size(); ++i)
        if (tops[i] <= y) page = i;
    return page;
}

void PageView::showPage(int page, double topMm) {
    if (tops.isEmpty()) return;
    // The index is clamped, so page numbers past either end are accepted once a layout exists.
    page = std::clamp(page, 0, int(tops.size()) - 1);
    verticalScrollBar()->setValue(pageTop(page) + int(topMm * pixelsPerMm()) - (topMm > 0 ? gap : gap));
    viewport()->update();
}

void PageView::setHighlight(const QString& text) {
    highlight = text;
    viewport()->update();
}

// Pages are drawn in content order and tops grows down the list, so pages wholly above the view
// are skipped and the loop stops at the first page below it.
void PageView::paintEvent(QPaintEvent*) {
    if (!report) return;
    QPainter painter(viewport());
    const double k = pixelsPerMm();
    const int dy = verticalScrollBar()->value();
    const int dx = horizontalScrollBar()->value();
    for (int i = 0; i < tops.size(); ++i) {
        const PreparedPage& page = report->pages[i];
        const QSize size(int(page.size.width() * k), int(page.size.height() * k));
        // A page narrower than the viewport is centred in it; a wider one starts one gap from the
        // content's left edge.
        const int width = std::max(viewport()->width(), size.width() + 2 * gap);
        const QRect area(QPoint((width - size.width()) / 2 - dx, tops[i] - dy), size);
        if (area.bottom() < 0) continue;
        if (area.top() > viewport()->height()) break;
        // A translucent black copy offset by 3 pixels, drawn first, gives the page a shadow.
        painter.fillRect(area.translated(3, 3), QColor(0, 0, 0, 80));
        painter.fillRect(area, Qt::white);
        painter.save();
        // paintPage draws in pixels from the page's top-left corner, clipped to the page; save and
        // restore keep the translation and clip away from the next page.
        painter.translate(area.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), size));
        paintPage(painter, page, k, highlight);
        painter.restore();
    }
}

// The scroll ranges depend on the viewport size, so they are redone after the base class has
// handled the resize.
void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Both scroll bars land here. The page is compared with lastPage so the signal goes out only on a
// change, and the starting value of -1 makes the first scroll send it.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = currentPage();
    if (page != lastPage) {
        lastPage = page;
        emit currentPageChanged(page);
    }
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with the wheel zooms by a factor of 1.1 per event, in or out, instead of scrolling;
        // setZoom clamps the result.
        setZoom(zoomFactor * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace tav::report
