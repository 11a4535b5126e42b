#pragma once
// The about box: the program's picture, icon, product name, version and legal notice,
// all from the version record. It fades in when shown and out when closed.
#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QPropertyAnimation;

namespace tav {

class VersionRecord;

class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const VersionRecord &record, QWidget *parent = nullptr);

    // Every way of closing (OK, Esc, the close box) fades the box out first.
    void done(int result) override;

    static constexpr int fadeMilliseconds = 500;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel(const VersionRecord &record);
    void lblProductNameClick();
    void lblCopyrightClick();
    void fade(qreal to, const std::function<void()> &then);

    QLabel *lblProductName = nullptr;
    QLabel *lblCopyright = nullptr;
    QString site;        // the maker's site, opened by a click on the legal notice
    QPointer<QPropertyAnimation> fading;
    bool closing = false;
};

// The about picture: the splash picture with its background colour (the colour of
// its top-left pixel) made transparent.
QImage aboutPicture();

} // namespace tav
