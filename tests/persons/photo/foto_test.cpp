/*
 * Tests the photo window: its caption text, the non-blocking opener that returns the window, and
 * ShowPhoto, which waits until the window is gone. It also covers the window's size, position and
 * flags, its refusal of undecodable bytes, and how it scales the picture. The two helpers let each
 * test prove that no photo window is left open or alive.
 */
#include "foto.h"
#include "error.h"
#include "modalAnswer.h"
#include "photoView.h"
#include "samplePicture.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Counts only visible top-level photo windows, so one that has closed but is not yet deleted is
// not counted.
int openPhotoWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmFoto *>(w) && w->isVisible()) ++count;
    return count;
}

// Closes the window as the user does, then lets the pending deletion happen.
void closeAndSettle(TfrmFoto *window)
{
    window->close();
    // The tests expect a closed photo window to be deleted, and that deletion is deferred. Sending
    // the pending DeferredDelete events runs it now, so a QPointer to the window becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const QString caption = photoCaption(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));

TEST(PhotoCaption, IsSurnameFirstNameAndPatronymicSeparatedBySpaces)
{
    EXPECT_EQ(caption, QStringLiteral("Иванов Иван Иванович"));
    // Missing first name and patronymic still leave both separating spaces, giving the surname
    // followed by two spaces.
    EXPECT_EQ(photoCaption(QStringLiteral("Петров"), QString(), QString()), QStringLiteral("Петров  "));
}

TEST(PhotoWindow, OpensAtThePicturesSizeWithTheCaptionCentredOnTheMainWindowAboveIt)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 1200, 900);
    mainWindow.show();

    QPointer<TfrmFoto> window = openPhotoWindow(&mainWindow, samplePicture({640, 480}, "JPEG"), caption);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(window->Image1->picture().size(), QSize(640, 480));
    // The main window is shown at 100,80 with size 1200×900, and the 640×480 photo window must
    // share its frame centre.
    EXPECT_EQ(window->frameGeometry().center(), mainWindow.frameGeometry().center());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(window->isModal());

    closeAndSettle(window);
    EXPECT_FALSE(window) << "a closed photo window is destroyed";
}

TEST(PhotoWindow, ANewWindowIsCaptionedPhoto)
{
    TfrmFoto window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Фото"));
}

// ShowPhoto runs its own loop, so the answer is armed beforehand and runs inside that loop; it
// records the window and closes it. A null pointer afterwards shows that ShowPhoto returned only
// after the window was destroyed.
TEST(PhotoWindow, ShowPhotoWaitsUntilTheWindowIsClosedAndDestroyed)
{
    QPointer<TfrmFoto> seen;
    QSize seenSize;
    QString seenCaption;
    answerNextModal([&](QWidget *modal) {
        seen = qobject_cast<TfrmFoto *>(modal);
        seenSize = modal->size();
        seenCaption = modal->windowTitle();
        modal->close();
    });
    ShowPhoto(nullptr, samplePicture({640, 480}, "JPEG"), caption);

    EXPECT_EQ(seenSize, QSize(640, 480));
    EXPECT_EQ(seenCaption, caption);
    EXPECT_FALSE(seen) << "the window was not destroyed, or ShowPhoto returned before it opened";
    EXPECT_EQ(openPhotoWindows(), 0);
}

TEST(PhotoWindow, EmptyOrUndecodableBytesOpenNoWindow)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool fails;
    };
    const Case cases[] = {
        {"no photo", QByteArray(), false},
        {"PNG", samplePicture({64, 48}, "PNG"), true},
        {"text", QByteArrayLiteral("это не фотография"), true},
        {"cut-off JPEG", samplePicture({640, 480}, "JPEG").left(20), true},
    };
    for (const Case &c : cases) {
        bool threw = false;
        try {
            // No answer is armed here, so a window opening would block the test. Empty bytes must
            // pass silently, while the PNG, the text and the cut JPEG must throw with the prefixed
            // message.
            ShowPhoto(nullptr, c.bytes, caption);   // would block if a window opened
        } catch (const Error &e) {
            threw = true;
            EXPECT_TRUE(e.text.startsWith(QStringLiteral("Не удалось прочитать фотографию: "))) << e.what();
        }
        EXPECT_EQ(threw, c.fails) << c.name;
        EXPECT_EQ(openPhotoWindows(), 0) << c.name;
    }
}

TEST(PhotoWindow, ScalesThePictureToTheWindowKeepingItsProportions)
{
    struct Case {
        QSize window;
        QRect picture;   // where a 640×480 picture must land
    };
    // A 640×480 picture is scaled by the smaller of the two ratios and then centred. For 800×300
    // the factor is min(1.25, 0.625) = 0.625, giving 400×300 at x = (800-400)/2 = 200. For 320×600
    // the factor is 0.5, giving 320×240 at y = (600-240)/2 = 180.
    const Case cases[] = {
        {{640, 480}, {0, 0, 640, 480}},
        {{800, 300}, {200, 0, 400, 300}},
        {{320, 600}, {0, 180, 320, 240}},
    };
    const QByteArray red = samplePicture({640, 480}, "JPEG", Qt::red);
    for (const Case &c : cases) {
        QPointer<TfrmFoto> window = openPhotoWindow(nullptr, red, caption);
        ASSERT_TRUE(window);
        window->resize(c.window);
        const QImage shot = window->grab().toImage();
        ASSERT_EQ(shot.size(), c.window);
        for (int y = 0; y < shot.height(); y += 10)
            for (int x = 0; x < shot.width(); x += 10) {
                // Skip the picture's edge, where smoothing blends it into the window colour.
                if (c.picture.adjusted(-2, -2, 2, 2).contains(x, y) && !c.picture.adjusted(2, 2, -2, -2).contains(x, y))
                    continue;
                const QColor pixel = shot.pixelColor(x, y);
                // The loose thresholds accept JPEG's colour error on the red sample; any other
                // pixel must lie outside the picture's rectangle.
                const bool red = pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
                ASSERT_EQ(red, c.picture.contains(x, y))
                    << c.window.width() << "×" << c.window.height() << " at " << x << "," << y;
            }
        closeAndSettle(window);
    }
}

} // namespace
} // namespace tav
