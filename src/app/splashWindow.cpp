/*
 * Builds a frameless splash window from the embedded picture and masks it to the picture's shape.
 * It is placed centred at the top of the primary screen and painted at once.
 */
#include "splashWindow.h"

#include "appResources.h"
#include "opaqueRegion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tav {

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    const QImage image = splashPicture();
    picture_ = QPixmap::fromImage(image);
    setFixedSize(image.size());
    setMask(opaqueRegion(image));
    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(splashPosition(screen->geometry(), width()));
}

void TSplashForm::showAndPaint()
{
    show();
    repaint();
    QCoreApplication::processEvents();
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, picture_);
}

QImage splashPicture()
{
    loadAppResources();
    return QImage(QStringLiteral(":/about.png"));
}

QPoint splashPosition(const QRect &screen, int windowWidth)
{
    // Example: a screen 1920 wide starting at x 0 and a window 354 wide give 960 − 177 = 783.
    return {screen.left() + screen.width() / 2 - windowWidth / 2, screen.top()};
}

} // namespace tav
