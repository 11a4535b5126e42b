/*
 * Tests the splash window and the two functions it rests on: opaqueRegion turns a picture into the
 * region of pixels that differ from its top-left one, and splashPosition places a window at a
 * screen's top, centred. Small pictures drawn from letters are checked pixel by pixel against an
 * image painted through the region; the real splash picture and the form are then checked against
 * the same region and position.
 */
#include "splashWindow.h"
#include "opaqueRegion.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace tav {
namespace {

// A picture from rows of letters: '.' is the see-through colour, any other letter a colour of its own.
QImage pictureOf(const QStringList &rows)
{
    // The width comes from the first row, so every row must be as long.
    QImage image(rows.front().size(), rows.size(), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            image.setPixel(x, y, rows[y][x] == u'.' ? qRgb(255, 0, 255) : qRgb(rows[y][x].unicode(), 40, 40));
    return image;
}

// Each pixel is black where the region covers it and white elsewhere.
QImage coverage(const QRegion &region, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The clip makes the fill reach only the pixels inside the region.
    painter.setClipRegion(region);
    painter.fillRect(image.rect(), Qt::black);
    return image;
}

void expectRegionCoversExactlyTheShape(const QImage &picture)
{
    const QImage covered = coverage(opaqueRegion(picture), picture.size());
    const QRgb seeThrough = picture.pixel(0, 0);
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            wrong += (covered.pixel(x, y) == qRgb(0, 0, 0)) != (picture.pixel(x, y) != seeThrough);
    EXPECT_EQ(wrong, 0);
}

TEST(OpaqueRegion, CoversExactlyThePixelsThatDifferFromTheTopLeftOne)
{
    const QList<QStringList> pictures = {
        {"....", "....", "...."},
        {".ab.", "a..b", "abba"},
        {"..xy", "x..x", "yy.."},
        {".aaaaa", "......", "bb..cc"},
    };
    for (const QStringList &rows : pictures) {
        SCOPED_TRACE(rows.join(u'/').toStdString());
        expectRegionCoversExactlyTheShape(pictureOf(rows));
    }
    // A picture all in one colour has no opaque pixel, and a null image gives an empty region too.
    EXPECT_TRUE(opaqueRegion(pictureOf({"...", "..."})).isEmpty());
    EXPECT_TRUE(opaqueRegion(QImage()).isEmpty());
}

TEST(OpaqueRegion, TheTopLeftColourIsSeeThroughWhateverItIs)
{
    // 'a' is top-left here, so the '.' pixels are the opaque ones: (2,0) in the first row and
    // (1,1) to (2,1) in the second.
    EXPECT_EQ(opaqueRegion(pictureOf({"aa.", "a.."})), QRegion(2, 0, 1, 1) + QRegion(1, 1, 2, 1));
}

TEST(SplashPicture, IsA24BitPictureWithABackgroundAroundItsShape)
{
    const QImage picture = splashPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(354, 282));
    EXPECT_FALSE(picture.hasAlphaChannel());
    const QRegion shape = opaqueRegion(picture);
    // Top-right and bottom-left corners are background; the centre pixel belongs to the shape.
    EXPECT_FALSE(shape.contains(QPoint(353, 0)));
    EXPECT_FALSE(shape.contains(QPoint(0, 281)));
    EXPECT_TRUE(shape.contains(QPoint(177, 141)));
    expectRegionCoversExactlyTheShape(picture);
}

TEST(SplashForm, IsAFramelessWindowShapedAndSizedLikeItsPicture)
{
    TSplashForm splash;
    const QImage picture = splashPicture();
    EXPECT_EQ(splash.size(), picture.size());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.mask(), opaqueRegion(picture));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash.pos(), splashPosition(screen, picture.width()));

    splash.showAndPaint();
    EXPECT_TRUE(splash.isVisible());
    // Both sides are converted to the same 32-bit format so only the centre pixel's colour is
    // compared.
    EXPECT_EQ(splash.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(177, 141),
              picture.convertToFormat(QImage::Format_RGB32).pixel(177, 141));
}

TEST(SplashForm, TouchesTheTopAndIsCentredByWholeHalves)
{
    // x is the screen's left plus half the spare width in whole pixels, y its top: (1920-354)/2 =
    // 783, (1025-355)/2 = 335, 1920 + (1280-354)/2 = 2383 with y 100.
    EXPECT_EQ(splashPosition(QRect(0, 0, 1920, 1080), 354), QPoint(783, 0));
    EXPECT_EQ(splashPosition(QRect(0, 0, 1025, 768), 355), QPoint(335, 0));
    EXPECT_EQ(splashPosition(QRect(1920, 100, 1280, 1024), 354), QPoint(2383, 100));
}

} // namespace
} // namespace tav
