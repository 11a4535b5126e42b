#pragma once
// The splash window shown while the program connects to its database: its picture
// alone, without frame, cut to the picture's shape and placed at the top of the
// primary screen, centred across it.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace tav {

class TSplashForm final : public QWidget {
    Q_OBJECT

public:
    explicit TSplashForm(QWidget *parent = nullptr);

    // Shows the window and paints it at once: nothing else is painted while the
    // database opens.
    void showAndPaint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
};

// The splash picture: 354 × 282, 24-bit, its background the colour of the top-left pixel.
QImage splashPicture();

// The window's place on a screen: touching its top edge, left = screen width div 2 −
// window width div 2 (whole halves), counted from the screen's own left edge.
QPoint splashPosition(const QRect &screen, int windowWidth);

} // namespace tav
