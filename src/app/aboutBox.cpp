/*
 * Builds and runs the about dialog, with every child placed at fixed pixel coordinates inside one
 * raised panel. The version record supplies the texts; the product page rides in the title's
 * tooltip and the maker's site in a member. Clicks on the two link labels reach the dialog through
 * its event filter and open their addresses. Showing fades the window in, and every close path
 * goes through done, which fades it out before the dialog really closes.
 */
#include "aboutBox.h"

#include "splashWindow.h"
#include "desktopOpen.h"
#include "versionRecord.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>

namespace tav {
namespace {

// Creates a centred label owned by the parent, with its object name and fixed geometry; an empty
// rectangle is allowed and sized later.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setGeometry(place);
    result->setAlignment(Qt::AlignCenter);
    return result;
}

// Blue, underlined and with a hand cursor: a label that opens something when clicked.
void makeLink(QLabel *link)
{
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(palette);
    link->setCursor(Qt::PointingHandCursor);
}

} // namespace

QImage aboutPicture()
{
    // Converted to ARGB32 so each scan line can be read and written as QRgb words; a null splash
    // picture stays null and is returned unchanged.
    QImage picture = splashPicture().convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    // Only pixels exactly equal to the corner colour become transparent; near shades keep their
    // colour.
    const QRgb background = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == background)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return picture;
}

// The tool-window flags leave only a title and a close box, so the box has no minimise or maximise
// buttons.
TAboutBox::TAboutBox(const VersionRecord &record, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , site(record.value(QStringLiteral("CompanySite")))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    // The children's coordinates are absolute, so the size is fixed to keep them in place.
    setFixedSize(448, 423);
    buildPanel(record);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Centred horizontally: (448 - 75) / 2 = 186.5, rounded down to 186, below the panel that ends
    // at y = 384.
    ok->setGeometry(186, 390, 75, 25);
    ok->setDefault(true);   // Esc rejects any dialog, so it is the cancel button as well
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Centres the box on the primary screen's usable area; with no primary screen it keeps the
    // position Qt gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TAboutBox::buildPanel(const VersionRecord &record)
{
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 8, 433, 376);
    // The contents rectangle excludes the panel's frame, so the full-width labels sit inside the
    // border.
    const QRect inside = panel->contentsRect();

    lblProductName = label(panel, QStringLiteral("lblProductName"), record.value(QStringLiteral("ProductName")),
                           QRect(inside.left(), inside.top(), inside.width(), 33));
    lblProductName->setWordWrap(true);
    // The tooltip doubles as the store of the product page address, which lblProductNameClick
    // reads back.
    lblProductName->setToolTip(record.value(QStringLiteral("ProductPage")));
    QFont title = lblProductName->font();
    title.setBold(true);
    title.setPixelSize(13);
    lblProductName->setFont(title);
    makeLink(lblProductName);
    // Without the filter the label's clicks would never reach eventFilter.
    lblProductName->installEventFilter(this);

    label(panel, QStringLiteral("lblVersion"), record.value(QStringLiteral("FileVersion")),
          QRect(inside.left(), inside.top() + 33, inside.width(), 16));

    // The logo is laid over the left end of the full-width title label.
    auto *logo = label(panel, QStringLiteral("imgLogo"), {}, QRect(18, 8, 32, 32));
    logo->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    auto *picture = label(panel, QStringLiteral("Image1"), {}, QRect(18, 73, 400, 228));
    const QImage image = aboutPicture();
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    // The zero-sized rectangle only fixes the top-left corner; adjustSize below fits it to the
    // bold text.
    auto *copyrightTitle = label(panel, QStringLiteral("lCompanyName"), QStringLiteral("Авторские права"), QRect(2, 307, 0, 0));
    QFont bold = copyrightTitle->font();
    bold.setBold(true);
    copyrightTitle->setFont(bold);
    copyrightTitle->adjustSize();

    lblCopyright = label(panel, QStringLiteral("lblCopyright"), record.value(QStringLiteral("LegalCopyright")),
                         QRect(inside.left(), inside.bottom() + 1 - 21, inside.width(), 21));
    lblCopyright->setToolTip(site);
    makeLink(lblCopyright);
    lblCopyright->installEventFilter(this);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts as a click, so pressing and dragging off the label still
    // opens the address.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lblProductName)
            lblProductNameClick();
        else if (watched == lblCopyright)
            lblCopyrightClick();
    }
    // The base result is returned, so the labels still get every event, clicks included.
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::lblProductNameClick()
{
    openOrTell(this, desktopUrl(lblProductName->toolTip()), QStringLiteral("страницу программы"));
}

void TAboutBox::lblCopyrightClick()
{
    openOrTell(this, desktopUrl(site), QStringLiteral("сайт автора"));
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared here so a box closed once can be shown and closed again.
    closing = false;
    // Starts transparent; the fade then raises opacity from 0 to 1.
    setWindowOpacity(0.0);
    fade(1.0, {});
}

void TAboutBox::done(int result)
{
    // Repeated close requests during the fade-out are ignored; only the finished fade calls the
    // real QDialog::done.
    if (closing)
        return;
    closing = true;
    fade(0.0, [this, result] { QDialog::done(result); });
}

void TAboutBox::fade(qreal to, const std::function<void()> &then)
{
    // Stopping deletes the old animation (DeleteWhenStopped) and empties the guarded pointer; a
    // stopped animation does not emit finished, so an interrupted fade never runs its follow-up.
    if (fading)
        fading->stop();
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    fading = animation;
    animation->setDuration(fadeMilliseconds);
    // No start value is set, so the animation starts from the current opacity, and a close during
    // the fade-in fades out from wherever it reached.
    animation->setEndValue(to);
    if (then)
        connect(animation, &QPropertyAnimation::finished, this, then);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tav
