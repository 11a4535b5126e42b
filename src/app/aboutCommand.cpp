/*
 * Registers the about command in the help category and, when run, shows a fresh about box built
 * from the program's version record.
 */
#include "aboutCommand.h"

#include "aboutBox.h"
#include "versionRecord.h"

#include <QApplication>

namespace tav {

TkfAbout::TkfAbout(QObject *parent)
    : TkfStdAction(parent)
{
    setObjectName(QStringLiteral("kfAbout"));
    setText(QStringLiteral("О программе..."));
    setProperty("category", QStringLiteral("Справка"));
}

void TkfAbout::execute()
{
    TAboutBox box(VersionRecord::program(), QApplication::activeWindow());
    box.exec();
}

} // namespace tav
