/*
 * Defines the photo window and the two ways to open it. openPhotoWindow decodes the bytes before
 * creating anything. It then shows a self-deleting, application-modal TfrmFoto whose PhotoView
 * holds the picture. ShowPhoto does the same and then runs a local event loop until that window is
 * destroyed. The window recentres on its owner's top-level window whenever the program shows it.
 */
#include "foto.h"

#include "photoFile.h"
#include "photoView.h"

#include <QEventLoop>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tav {

TfrmFoto::TfrmFoto(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Image1(new PhotoView(this))
{
    setWindowTitle(QStringLiteral("Фото"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
}

void TfrmFoto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // these keep the user's position.
    if (!event->spontaneous()) centreOnParent();
}

void TfrmFoto::centreOnParent()
{
    // The owner's top-level window is used, so the photo centres on the whole window and not on
    // the widget that asked.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner) return;
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
}

// Joins the parts with single blanks; empty parts still leave their blanks.
QString photoCaption(const QString &f, const QString &i, const QString &o)
{
    return f + u' ' + i + u' ' + o;
}

TfrmFoto *openPhotoWindow(QWidget *parent, const QByteArray &bytes, const QString &caption)
{
    if (bytes.isEmpty()) return nullptr;
    const QImage picture = decodePhoto(bytes);   // before the window: a bad photo opens nothing
    auto *window = new TfrmFoto(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Image1->setPicture(QPixmap::fromImage(picture));
    // The layout has no margins, so the client area equals the picture's size.
    window->resize(picture.size());
    window->setWindowTitle(caption);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

void ShowPhoto(QWidget *parent, const QByteArray &bytes, const QString &caption)
{
    // The QPointer turns null if the window is deleted, and it is null from the start when the
    // bytes were empty.
    QPointer<TfrmFoto> window = openPhotoWindow(parent, bytes, caption);
    if (!window) return;
    QEventLoop loop;
    // WA_DeleteOnClose destroys the window on close, which ends the loop.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

} // namespace tav
