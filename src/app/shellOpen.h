#pragma once
// Hands a document name or a web address to the desktop, which opens it with the
// program the user chose for it (browser, mail program, viewer).
#include <QString>

namespace tav {

// A text with a scheme ("https://...", "mailto:...") opens as that address; any other
// text is taken as a file name relative to the working folder. Whatever the desktop
// cannot open is dropped silently.
void openInShell(const QString &text);

} // namespace tav
