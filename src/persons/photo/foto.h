#pragma once
// The photo window: a sizeable tool window above the other windows, centred on the
// main window, showing a person's photo scaled to the window.
#include <QDialog>

class QByteArray;

namespace tav {

class PhotoView;

class TfrmFoto final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFoto(QWidget *parent = nullptr);

    PhotoView *Image1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centreOnParent();
};

// The caption of a person's photo: surname, first name and patronymic.
QString photoCaption(const QString &f, const QString &i, const QString &o);

// Decodes the photo and opens it in a new application-modal photo window whose client
// area is the picture's size; the window is destroyed when closed. Nothing opens for
// empty bytes (nullptr); bytes that do not decode throw tav::Error.
TfrmFoto *openPhotoWindow(QWidget *parent, const QByteArray &bytes, const QString &caption);

// Opens the photo window as above and waits until the user closes it.
void ShowPhoto(QWidget *parent, const QByteArray &bytes, const QString &caption);

} // namespace tav
