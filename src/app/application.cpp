/*
 * Sets the application's name, version, icon, default locale and Qt translations at start-up, and
 * turns any std::exception escaping an event handler into an error box instead of ending the
 * program.
 */
#include "application.h"

#include "appResources.h"
#include "dbError.h"
#include "russianLanguage.h"
#include "versionRecord.h"

#include <QMessageBox>
#include <QTranslator>

namespace tav {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Вельтов ТАВ"));
    setApplicationDisplayName(QStringLiteral("Вельтов ТАВ"));
    setApplicationVersion(VersionRecord::program().value(QStringLiteral("FileVersion")));
    setWindowIcon(appIcon(QStringLiteral("tav")));
    QLocale::setDefault(programLocale(QLocale::system()));
    // The translator is held for the application's whole life, since Qt uses installed translators
    // only while they exist.
    qtTexts = installQtRussian();
}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        // Exceptions not derived from std::exception are not caught here and still propagate.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        showException(failure);
    }
    // False reports the event as unhandled after the failure has been shown.
    return false;
}

void Application::showException(const std::exception& failure) {
    if (dynamic_cast<const SilentAbort*>(&failure)) return;
    // A lost connection has its own question (reconnect or close), asked once.
    if (const auto* db = dynamic_cast<const DbError*>(&failure); db && db->kind == DbError::Kind::LostConnection)
        return;
    // The program's own Error supplies its text; any other exception shows what() decoded from the
    // local 8-bit encoding.
    const auto* known = dynamic_cast<const Error*>(&failure);
    const QString text = known ? known->text : QString::fromLocal8Bit(failure.what());
    QMessageBox::critical(activeWindow(), QString(), text, QMessageBox::Ok);
}

} // namespace tav
