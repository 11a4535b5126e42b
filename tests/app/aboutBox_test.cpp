/*
 * Checks the about box from the version record it reads to the menu command that shows it. The
 * tests cover the labels and links built from that record, and the picture with its transparent
 * corners. Links are followed by clicking labels found by object name. Meanwhile a UrlCatcher
 * records what goes to the desktop, or a failing desktop opener plus QuestionAnswers record the
 * warning shown instead. The command's trigger() blocks while the modal box is up, so the box is
 * read and closed from single-shot timers inside its event loop.
 */
#include "aboutBox.h"
#include "aboutCommand.h"
#include "desktopOpen.h"
#include "questionAnswers.h"
#include "urlCatcher.h"
#include "versionRecord.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Returns the named child label's text, or a "<no name>" marker when no such label exists, so a
// missing label fails the comparison with a readable value.
QString labelText(const QWidget *box, const char *name)
{
    const auto *label = box->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// Sends a left click to the named label, the way a user follows a link in the box.
void click(QWidget *box, const char *name)
{
    QTest::mouseClick(box->findChild<QLabel *>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Every field the box shows or links to is filled, and the product page and company site differ,
// so the tests can tell which label opened which URL.
const VersionRecord sample({
    {QStringLiteral("ProductName"), QStringLiteral("Учёт")},
    {QStringLiteral("ProductPage"), QStringLiteral("https://example.org/product")},
    {QStringLiteral("FileVersion"), QStringLiteral("2025.4.21.181")},
    {QStringLiteral("LegalCopyright"), QStringLiteral("© Мы")},
    {QStringLiteral("CompanySite"), QStringLiteral("https://example.org/maker")},
});

// Keys the built-in record does not carry come back as valueNotAvailable, whose text is "Value Not
// Available".
TEST(VersionRecord, ProgramRecordCarriesTheBuildNumbersAndMissingKeysReadAsNotAvailable)
{
    const VersionRecord &program = VersionRecord::program();
    EXPECT_EQ(program.value(QStringLiteral("FileVersion")), QStringLiteral("2025.4.21.181"));
    EXPECT_EQ(program.value(QStringLiteral("ProductVersion")), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(program.value(QStringLiteral("FileDescription")), QStringLiteral("tav"));
    // Fields the program fills itself are only required to differ from the not-available text;
    // their exact values are not pinned.
    for (const char *ours : {"ProductName", "LegalCopyright", "ProductPage", "CompanyName"})
        EXPECT_NE(program.value(QString::fromLatin1(ours)), valueNotAvailable) << ours;
    EXPECT_EQ(program.value(QStringLiteral("LegalTrademarks")), QStringLiteral("Value Not Available"));
}

TEST(AboutBox, ShowsTheVersionRecordAndOpensItsLinks)
{
    TAboutBox box(sample);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(box.size(), QSize(448, 423));
    EXPECT_EQ(labelText(&box, "lblProductName"), QStringLiteral("Учёт"));
    EXPECT_EQ(labelText(&box, "lblVersion"), QStringLiteral("2025.4.21.181"));
    EXPECT_EQ(labelText(&box, "lCompanyName"), QStringLiteral("Авторские права"));
    EXPECT_EQ(labelText(&box, "lblCopyright"), QStringLiteral("© Мы"));
    EXPECT_EQ(box.findChild<QLabel *>(QStringLiteral("lblProductName"))->toolTip(), QStringLiteral("https://example.org/product"));
    EXPECT_FALSE(box.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());

    // While the catcher lives, desktop opens are recorded in opened instead of reaching a browser.
    UrlCatcher browser;
    click(&box, "lblProductName");
    click(&box, "lblCopyright");
    click(&box, "lblVersion");
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/product")),
                                           QUrl(QStringLiteral("https://example.org/maker"))}));
}

TEST(AboutBox, ALinkNoBrowserCanOpenIsSaidSo)
{
    TAboutBox box(sample);
    box.show();
    // A desktop opener that reports failure, so the box must tell the user; it is reset right
    // after the click so later tests open links normally.
    setDesktopOpener([](const QUrl &) { return false; });
    // Answers any message box with Ok and records its text, so the modal warning does not block
    // the test.
    test::QuestionAnswers answers(QMessageBox::Ok);
    click(&box, "lblCopyright");
    setDesktopOpener({});
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.asked()[0].startsWith(QStringLiteral("Не удалось открыть сайт автора")));
    // The warning must carry the URL that could not be opened.
    EXPECT_TRUE(answers.asked()[0].contains(QStringLiteral("https://example.org/maker")));
}

TEST(AboutBox, WithoutAProductPageTheNameHandsTheNotAvailableTextToTheDesktop)
{
    // A record with only a name: ProductPage falls back to the not-available text, which then
    // serves as both tooltip and link target.
    const VersionRecord bare({{QStringLiteral("ProductName"), QStringLiteral("Учёт")}});
    TAboutBox box(bare);
    EXPECT_EQ(box.findChild<QLabel *>(QStringLiteral("lblProductName"))->toolTip(), QStringLiteral("Value Not Available"));
    EXPECT_EQ(labelText(&box, "lblVersion"), QStringLiteral("Value Not Available"));

    UrlCatcher browser;
    click(&box, "lblProductName");
    ASSERT_EQ(browser.opened.size(), 1);
    // The not-available text has no scheme, so it reaches the desktop as a local file whose name
    // is that text.
    EXPECT_TRUE(browser.opened[0].isLocalFile());
    EXPECT_EQ(browser.opened[0].fileName(), QStringLiteral("Value Not Available"));
}

TEST(AboutPicture, TheTopLeftColourBecomesTransparent)
{
    const QImage picture = aboutPicture();
    ASSERT_FALSE(picture.isNull());
    // The top-right corner is expected to share the top-left colour, so both read alpha 0, while
    // the centre keeps alpha 255.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
}

TEST(TkfAbout, IsAlwaysEnabledAndBelongsToTheHelpCategory)
{
    TkfAbout about;
    EXPECT_EQ(about.text(), QStringLiteral("О программе..."));
    EXPECT_EQ(about.property("category").toString(), QStringLiteral("Справка"));
    // setEnabled(false) is ignored: the command stays enabled.
    about.setEnabled(false);
    EXPECT_TRUE(about.isEnabled());
}

// Runs the command; while its box is up, notes the box and presses OK.
QPointer<QWidget> runAboutAndPressOk(TkfAbout &about, QString &productName)
{
    QPointer<QWidget> shown;
    // After 50 ms the modal loop is running: the box is taken from activeModalWidget, its product
    // label read and OK clicked.
    QTimer::singleShot(50, [&] {
        shown = QApplication::activeModalWidget();
        // With no modal widget, shown stays null and the caller's checks fail instead of clicking
        // nothing.
        if (!shown)
            return;
        productName = labelText(shown, "lblProductName");
        QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    QTimer::singleShot(5000, [&] {   // the safety net: never hang the test run
        if (QWidget *stuck = QApplication::activeModalWidget())
            stuck->hide();
    });
    // Returns only once the box is closed; both timers fire inside its event loop.
    about.trigger();
    // QPointer turns null once the box is deleted, which is how the caller sees that it was
    // destroyed.
    return shown;
}

TEST(TkfAbout, EachRunShowsANewModalBoxThatFadesOutAndIsDestroyed)
{
    TkfAbout about;
    QString productName;
    QElapsedTimer clock;
    clock.start();
    const QPointer<QWidget> first = runAboutAndPressOk(about, productName);
    EXPECT_GE(clock.elapsed(), TAboutBox::fadeMilliseconds);   // OK waits for the fade-out
    // The bound stays below the 5000 ms safety timer, so a box closed only by that timer fails
    // here.
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(productName, VersionRecord::program().value(QStringLiteral("ProductName")));
    EXPECT_TRUE(first.isNull());   // destroyed when closed

    // Cleared so the second run proves a fresh box was shown and read, not the value left from the
    // first.
    productName.clear();
    runAboutAndPressOk(about, productName);
    EXPECT_EQ(productName, VersionRecord::program().value(QStringLiteral("ProductName")));
}

} // namespace
} // namespace tav
