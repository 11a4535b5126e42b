/*
 * Installs Qt's Russian translation from the first folder that has it: beside the program, then
 * Qt's own folder.
 */
#include "russianLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tav {

QStringList qtTranslationFolders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

std::unique_ptr<QTranslator> installQtRussian(const QStringList &folders)
{
    auto texts = std::make_unique<QTranslator>();
    for (const QString &folder : folders) {
        // A folder without 'qtbase_ru' is passed over. The translator is installed only after a
        // successful load.
        if (!texts->load(QStringLiteral("qtbase_ru"), folder)) continue;
        QCoreApplication::installTranslator(texts.get());
        return texts;
    }
    return nullptr;
}

} // namespace tav
