#pragma once
// The designer's page: the bands one under the other, each with its caption
// strip, and their objects. Objects are selected with the mouse, moved by
// dragging and resized by the handle at their bottom right corner; the
// arrow keys move the selected object by a millimetre (with Shift they
// resize it), Delete removes it. Every finished change is reported once.
#include "reportTemplate.h"

#include <QWidget>

namespace tav::report {

struct Selection {
    int band = -1;     // -1: the page
    int object = -1;   // -1: the band itself
    bool operator==(const Selection&) const = default;
};

class DesignCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(QWidget* parent = nullptr);

    void setDesign(ReportTemplate* design);   // not owned
    void setSelection(Selection s);
    Selection selection() const { return selected; }
    double pixelsPerMm() const { return scale; }
    QSize sizeHint() const override;

    // The band's top on the canvas (mm, its caption included) and the place of an object.
    double bandTop(int band) const;
    QRectF objectRect(int band, int object) const;   // canvas pixels
    Selection hit(const QPointF& at) const;

    void moveSelected(double dx, double dy);     // mm
    void resizeSelected(double dw, double dh);   // mm
    void deleteSelected();

signals:
    void selectionChanged();
    void changed();                              // the design was changed (one step for undo)

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    ReportObject* selectedObject();
    QRectF handleRect(const QRectF& object) const;
    void paintBand(QPainter& p, int band) const;

    ReportTemplate* design = nullptr;
    Selection selected;
    double scale = 96 / 25.4;
    enum class Drag { None, Move, Resize } drag = Drag::None;
    QPointF dragStart;
    QRectF dragOriginal;
    bool dragChanged = false;
};

} // namespace tav::report
