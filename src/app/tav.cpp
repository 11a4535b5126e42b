// The program's entry: settings, splash, data module with its update check and
// connection, then the main window and the message loop. A started update or a
// failed connection ends the program before any main window exists.
#include "mainWindow.h"
#include "mainReports.h"
#include "splashWindow.h"
#include "application.h"
#include "box.h"
#include "car.h"
#include "connectionKeeper.h"
#include "data.h"
#include "importDialog.h"
#include "exportSettings.h"
#include "journalCommands.h"
#include "member.h"
#include "olapForm.h"
#include "programSettings.h"
#include "serverWaitWindow.h"
#include "serviceBackup.h"
#include "terminationSignals.h"

#include <QMessageBox>

#include <memory>

int main(int argc, char** argv) {
    tav::initialiseProcessSettings(QString::fromLocal8Bit(argv[0]));
    tav::Application app(argc, argv);

    auto splash = std::make_unique<tav::TSplashForm>();
    splash->showAndPaint();

    tav::Tdm data;
    std::unique_ptr<tav::TfrmMain> main;
    try {
        if (!data.Loaded()) return 0;   // the update's installer replaces the program
        if (data.DataModuleCreate(QCoreApplication::applicationFilePath())) {
            main = std::make_unique<tav::TfrmMain>();
            main->loadPlugins(data.db);
        }
    } catch (const std::exception& failure) {
        splash.reset();
        tav::Application::showException(failure);
        return 1;
    }
    splash.reset();
    if (!main) return 1;
    main->registerChildFactory(1, [&data] { return new tav::TfrmMember(data.db); });
    main->registerChildFactory(2, [&data] { return new tav::TfrmCar(data.db); });
    main->registerChildFactory(3, [&data] { return new tav::TfrmBox(data.db); });
    main->registerChildFactory(4, [&data] { return new tav::TfrmOlap(data.db); });
    tav::ConnectMainWindowReports(*main, data.db, data.frxReport1);
    tav::import::addImportCommand(main->toolsMenu(), data.db, main.get());
    main->setSettingsDialog([&main] { tav::ShowExportSettings(main.get()); });
    tav::ConnectBackupCommands(*main, data.db);
    tav::ConnectJournal(*main, data.db);
    tav::ConnectionKeeper keeper(data.db, tav::ConnectionKeeper::desktopAsk(main.get()), [&main] { main->close(); });
    // A call that waits long is shown, with "Прервать"; the window goes with the main window.
    auto* waitWindow = new tav::ServerWaitWindow(data.db.serverCalls(), main.get());
    data.db.setWaitView(waitWindow);
    QObject::connect(waitWindow, &QObject::destroyed, [&data] { data.db.setWaitView(nullptr); });
    new tav::TerminationSignals(*main);   // a logout or Ctrl+C closes the window as its close box does
    main->showMaximized();
    const int code = app.exec();
    const QString backupFailure = tav::backupOnExit(data.db.params(), tav::settingsOpen() ? &tav::settings() : nullptr);
    if (!backupFailure.isEmpty()) QMessageBox::warning(nullptr, QStringLiteral("Резервная копия"), backupFailure);
    return code;
}
