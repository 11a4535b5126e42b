/*
 * Shows a detail panel inside a grid's viewport under one row, making that row taller by the
 * panel's height and laying the panel over the added space. open records the row and attach
 * enlarges it and emits carrierChanged; release shrinks the enlarged row back to the default
 * height and must come before a change of the view's rows, after which attach takes the new row.
 * place positions the panel from the row's current viewport position and tells the view which
 * visible part the frozen columns must leave uncovered. The grip at the panel's bottom turns drags
 * into setPanelHeight calls, which re-enlarge the carrier row.
 */
#include "rowDetail.h"

#include "gridView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace tav {

namespace {

// setPanelHeight clamps to this, so dragging the grip upwards stops at 40 pixels.
constexpr int kMinimumHeight = 40;

// The panel's lower edge, dragged to change the height.
class Grip final : public QWidget {
public:
    Grip(std::function<void(int)> resize, QWidget* parent) : QWidget(parent), resizeBy(std::move(resize)) {
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(5);
    }

protected:
    // Remembers the pointer's screen y so the following moves measure from it.
    void mousePressEvent(QMouseEvent* event) override { start = event->globalPosition().y(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        // The step since the previous move, not since the press: moves to 310 and then 318 after a
        // press at 300 pass 10 and then 8.
        const int dy = int(event->globalPosition().y() - start);
        start = event->globalPosition().y();
        resizeBy(dy);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    }

private:
    std::function<void(int)> resizeBy;
    qreal start = 0;
};

} // namespace

RowDetail::RowDetail(GridView& gridView) : QObject(&gridView), view(gridView) {
    frame = new QWidget(view.viewport());
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    contentWidget = new QWidget(frame);
    contentWidget->setObjectName(QStringLiteral("RowDetailData"));
    layout->addWidget(contentWidget, 1);
    // The grip passes only steps; the lambda adds each to the current height.
    grip = new Grip([this](int dy) { setPanelHeight(height + dy); }, frame);
    layout->addWidget(grip);
    grip->hide();
    frame->hide();
}

void RowDetail::setPanelHeight(int newHeight) {
    newHeight = std::max(kMinimumHeight, newHeight);
    // An unchanged height returns early, without re-laying out or emitting heightChanged.
    if (newHeight == height) return;
    height = newHeight;
    // The carrier row takes the new height before place reads its position.
    if (enlargedRow >= 0) enlarge(enlargedRow, true);
    place();
    emit heightChanged(height);
}

void RowDetail::setResizable(bool on) { grip->setVisible(on); }

void RowDetail::open(int viewRow) {
    openRow = viewRow;
    attach(viewRow);
}

void RowDetail::close() {
    // Shrinks the carrier before openRow is cleared.
    release();
    openRow = -1;
    frame->hide();
    view.setFrozenHole({});
}

void RowDetail::release() {
    if (enlargedRow < 0) return;
    enlarge(enlargedRow, false);
    enlargedRow = -1;
    emit carrierChanged(-1);
}

void RowDetail::attach(int viewRow) {
    // The previous carrier shrinks back first, so at most one row is ever enlarged.
    release();
    // While closed, attach after a change of rows does nothing.
    if (openRow < 0) return;
    openRow = viewRow;
    // A row outside the view hides the panel but keeps openRow set, so isOpen stays true.
    if (viewRow < 0 || viewRow >= view.verticalHeader()->count()) {
        frame->hide();
        view.setFrozenHole({});
        return;
    }
    enlarge(viewRow, true);
    enlargedRow = viewRow;
    emit carrierChanged(viewRow);
    place();
}

void RowDetail::enlarge(int viewRow, bool on) {
    // Enlarging and shrinking start from the default height: with 24 and a panel of 200 the row
    // becomes 224, and shrinking sets 24 again.
    const int rowHeight = view.verticalHeader()->defaultSectionSize();
    view.setRowHeightBoth(viewRow, on ? rowHeight + height : rowHeight);
}

void RowDetail::place() {
    if (enlargedRow < 0) return;
    // Just below the row's own part, which is one default row tall.
    const int top = view.rowViewportPosition(enlargedRow) + view.verticalHeader()->defaultSectionSize();
    const QRect panel(0, top, view.viewport()->width(), height);
    const bool seen = panel.intersects(view.viewport()->rect());
    frame->setGeometry(panel);
    frame->setVisible(seen);
    if (seen) frame->raise();
    // The frozen columns leave open only the visible part of the panel, or nothing when it is out
    // of sight.
    view.setFrozenHole(seen ? panel.intersected(view.viewport()->rect()) : QRect());
}

} // namespace tav
