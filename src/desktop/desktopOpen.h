#pragma once
// Hands an address or a file to the desktop, which opens it with the program
// the user chose for it (browser, mail program, viewer, file manager). When
// none can be started, the user is told so, with the address to open by hand.
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace tav {

// How an address reaches the desktop; false when nothing could open it.
using DesktopOpener = std::function<bool(const QUrl&)>;
// Replaces the desktop (tests); an empty opener restores it.
void setDesktopOpener(DesktopOpener opener);

// A text with a scheme ("https://...", "mailto:...") as that address; any
// other text as a file name relative to the working folder.
QUrl desktopUrl(const QString& text);

bool openOnDesktop(const QUrl& url);

// Opens the address; when nothing can, tells the user over `parent` what
// (`what`: "сайт автора", "карту", ...) could not be opened and where it is.
// Returns whether it was opened.
bool openOrTell(QWidget* parent, const QUrl& url, const QString& what);

// The text of that message.
QString cannotOpenText(const QUrl& url, const QString& what);

} // namespace tav
