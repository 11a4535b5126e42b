#pragma once
// The program speaks Russian whatever language the desktop speaks: numbers,
// dates and month names are written the Russian way, and Qt's own texts (the
// buttons of question boxes, file dialogs, context menus of edit boxes) come
// from Qt's Russian translation.
#include "programLocale.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace tav {

// Where Qt's translations are looked for: beside the program first, then Qt's own folder.
QStringList qtTranslationFolders();

// Loads Qt's Russian texts ("qtbase_ru") from the first folder that has them and
// installs them in the running application; null when none was found. The
// texts stay in force for as long as the returned translator lives.
std::unique_ptr<QTranslator> installQtRussian(const QStringList &folders = qtTranslationFolders());

} // namespace tav
