#pragma once
// The main window: a maximised frame holding one child window per register, with
// the register commands on a toolbar and the main menu into which the active child
// window's menus are merged. Closing it ends the program.
#include "logWindow.h"
#include "openChildWindow.h"
#include "settingsStore.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QLabel;
class QMdiArea;

namespace tav {

class Database;
class EditCommands;
class TkfPluginManager;
class WindowMenu;

class TfrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QMdiArea *workspace() const { return mdi; }

    // The register commands by tag: 1 "Персоны", 2 "Автомобили", 3 "Боксы", 4 "Аналитика".
    QAction *registerCommand(int tag) const;
    // What a register command opens; a tag without a factory opens nothing.
    void registerChildFactory(int tag, ChildFactory factory);
    // The open window of a register, or none.
    TkfChildForm *childWindow(int tag) const;

    // "Общие отчеты": report items go above its closing separator, in the order inserted.
    QMenu *sharedReportsMenu() const { return reportsMenu; }
    void insertSharedReport(QAction *item);
    // "Модули": the plug-in manager adds its commands here; hidden while it holds none.
    QMenu *pluginMenu() const { return modulesMenu; }
    // The plug-in manager: its commands go under "Модули" and at the end of the toolbar,
    // a library that cannot be loaded is written to the protocol window, and at the end
    // the commands' checked states are recorded in the section "Окна".
    TkfPluginManager *pluginManager() const { return kfPluginManager1.get(); }
    // Loads the plug-ins that the database lists, from "plugins/" beside the program.
    void loadPlugins(Database &db);
    // "Сервис": the program's tools; commands that belong there are added to it.
    QMenu *toolsMenu() const { return serviceMenu; }
    // Closes every child window once each has finished its editing; false
    // (with the one that refused made active) when one could not.
    bool closeChildWindows();
    // What "Редактировать отчет..." runs; the command stays disabled until one is given.
    void setReportDesigner(std::function<void()> designer);
    // What "Настройки..." of "Сервис" runs; the command is hidden until one is given.
    void setSettingsDialog(std::function<void()> dialog);
    // The status line's own part: what the active register window says of its work.
    QString registerStatus() const;

    // How libraries that know nothing of the shell report to the user: the protocol window.
    LogSink logger() const;

    // Where "Сайт автора" and "Содержание..." find the addresses to open, and
    // the addresses when none is set.
    static const QString helpSection;
    static const QString authorSiteName;
    static const QString authorSiteDefault;
    static const QString helpContentsName;
    static const QString helpContentsDefault;

protected:
    // Every register window posts what it holds first; a refused post that
    // the user stays to mend keeps the program open.
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks every child window to finish its editing; false at the first that does not.
    bool finishChildEditing();
    struct Register {
        QAction *command = nullptr;
        ChildFactory factory;
        QPointer<TkfChildForm> window;
    };

    void createRegisterCommands();
    void createMenus();
    QMenu *menu(const QString &title);
    void aBaseExecute(QAction *command);
    void editReportClick();
    void openAuthorSite();
    void openHelpContents();
    void followRegisterStatus(TkfChildForm *child);
    void mergeChildMenus();
    void createPluginManager();

    QMdiArea *mdi;
    std::map<int, Register> registers;
    EditCommands *editCommands = nullptr;
    WindowMenu *windowMenu = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *reportsMenu = nullptr;
    QAction *reportsEnd = nullptr;    // the separator under the shared reports
    QMenu *modulesMenu = nullptr;
    QMenu *serviceMenu = nullptr;
    QAction *editReportCommand = nullptr;           // "Редактировать отчет..."
    std::function<void()> reportDesigner;
    QAction *settingsCommand = nullptr;             // "Настройки..."
    std::function<void()> settingsDialog;
    QLabel *statusLabel = nullptr;                  // in the status bar, the active window's status
    QMetaObject::Connection statusFollowed;
    QMenu *windowsMenu = nullptr;
    QMenu *helpMenu = nullptr;
    // The store for the column layouts of grids placed on the main window itself;
    // the window carries none, so it stays empty.
    SettingsStore ownLayouts;
    // Destroyed before the frame's child windows, so the plug-ins' windows are still
    // open when their commands' checked states are recorded.
    std::unique_ptr<TkfPluginManager> kfPluginManager1;
};

} // namespace tav
