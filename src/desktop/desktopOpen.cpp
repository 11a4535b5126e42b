/*
 * Passes addresses to the desktop through one replaceable opener, and shows a warning with a
 * copyable address when opening fails. openOrTell calls openOnDesktop, which uses the opener from
 * setDesktopOpener when one is set and QDesktopServices otherwise.
 */
#include "desktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>

namespace tav {

namespace {

DesktopOpener& opener() {
    static DesktopOpener current;
    return current;
}

} // namespace

void setDesktopOpener(DesktopOpener replacement) { opener() = std::move(replacement); }

QUrl desktopUrl(const QString& text) {
    return QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
}

bool openOnDesktop(const QUrl& url) {
    // An invalid or empty address is refused before any opener sees it.
    if (!url.isValid() || url.isEmpty()) return false;
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

QString cannotOpenText(const QUrl& url, const QString& what) {
    // A local file is shown as a native path, with backslashes on Windows; anything else is shown
    // as the address text.
    const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    return QStringLiteral("Не удалось открыть %1: на компьютере не нашлось программы для этого.\n\n%2").arg(what, where);
}

bool openOrTell(QWidget* parent, const QUrl& url, const QString& what) {
    if (openOnDesktop(url)) return true;
    QMessageBox box(QMessageBox::Warning, QString(), cannotOpenText(url, what), QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);   // the address can be copied
    box.exec();
    return false;
}

} // namespace tav
