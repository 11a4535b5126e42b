#pragma once
// A picture control that fills its area with the picture scaled to fit, keeping the
// picture's proportions, centred; the strips left over stay in the window colour.
#include <QPixmap>
#include <QWidget>

namespace tav {

class PhotoView final : public QWidget {
    Q_OBJECT
public:
    explicit PhotoView(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }

    // Where the scaled picture lands inside a control of this size.
    static QRect fittedRect(const QSize &picture, const QSize &area);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
};

} // namespace tav
