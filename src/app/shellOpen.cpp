/*
 * Opens a text through the desktop, resolving relative file names against the current working
 * folder.
 */
#include "shellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace tav {

void openInShell(const QString &text)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile));
}

} // namespace tav
