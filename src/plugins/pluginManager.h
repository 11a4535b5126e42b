#pragma once
// The plug-in manager: reads the plug-in names from the table INTERFACE, loads each
// library "plugins/<name>.so" from the program's folder (or <prefix>/lib/tav), and makes one command per
// library that gives its caption. It places the commands in the menu, the tool bar and
// the action bars it was given; running one brings the plug-in's open child window to
// the front or calls the library. The libraries stay loaded until the program ends.
#include "tavPlugin.h"

#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <functional>
#include <vector>

// The attachment travels through the manager's signal as an opaque pointer.
Q_DECLARE_OPAQUE_POINTER(Firebird::IAttachment *)

namespace tav {

class Database;

class TkfPluginManager final : public QObject {
    Q_OBJECT
public:
    using ReadPluginHandler = std::function<void(TkfPluginManager *sender, QAction *plugin)>;
    using DoneHandler = std::function<void(TkfPluginManager *sender)>;
    // Writes a line to the program's protocol window, the time in front when asked.
    using LogHandler = std::function<void(const QString &message, bool withTime)>;

    // The category of the plug-in commands and the settings section of their checked
    // states at the end.
    static const QString category;
    static const QString windowsSection;

    explicit TkfPluginManager(QObject *owner = nullptr);
    // Records each command's checked state (caption = flag) in the section "Окна".
    ~TkfPluginManager() override;

    // Where a menu item per plug-in goes; may be empty. The manager leaves the menu's
    // visibility alone.
    QMenu *menuItem() const { return FMenuItem; }
    void setMenuItem(QMenu *menu) { FMenuItem = menu; }
    // Where a tool button per plug-in goes, at the end of the row; may be empty. A tool
    // bar that is destroyed leaves this empty.
    QToolBar *toolbar() const { return fToolBar; }
    void setToolbar(QToolBar *bar) { fToolBar = bar; }
    // Action bars: the first one gets an item per plug-in, and LoadPlugins counts them.
    void addActionBar(QToolBar *bar);
    // The folder prefix of the libraries, relative to the program's folder (or to
    // <its parent>/lib/tav, where a system installation keeps them); "plugins/".
    const QString &dirName() const { return FDirName; }
    void setDirName(const QString &prefix) { FDirName = prefix; }
    // The folder that dirName() is relative to: the program's folder unless set, never
    // the folder the program was started from.
    QString baseFolder() const;
    void setBaseFolder(const QString &folder) { base = folder; }
    bool autoloadPlugins() const { return FAutoloadPlugins; }
    void setAutoloadPlugins(bool on) { FAutoloadPlugins = on; }
    // The connection INTERFACE is read on and whose attachment the plug-ins receive;
    // the plug-ins that follow it hear of its losses and reconnects.
    Database *fibDatabase() const { return FFibdatabase; }
    void setFibDatabase(Database *db);
    void setOnReadPlugin(ReadPluginHandler handler) { FOnReadPlugin = std::move(handler); }
    void setOnDone(DoneHandler handler) { FDone = std::move(handler); }

    // The frame whose child windows are the plug-ins' windows, and where the host's
    // service addChildWindow puts them.
    void setFrame(QMdiArea *frame);
    QMdiArea *frame() const { return mdi; }
    void setLog(LogHandler handler) { log = std::move(handler); }
    // Shows the failure of a plug-in command (the program's error box); without it
    // the failure goes to the log. A failure while the plug-ins are read always goes
    // to the log.
    using ErrorHandler = std::function<void(const QString &message)>;
    void setOnError(ErrorHandler handler) { showError = std::move(handler); }

    // To be called once the owner has set the properties: loads the plug-ins when
    // autoloadPlugins() is on.
    void Loaded();
    // Reads and registers the plug-ins; returns how many were placed on an action bar.
    // A failing "select name from interface" is written to the log, not thrown.
    int LoadPlugins();
    // Runs one plug-in command. Whatever the plug-in throws is caught and reported
    // with its name ("Ошибка модуля «Должники»: ..."); the program goes on.
    void ExecutePlugin(QAction *plugin);

    // Lists the stored reports whose group is the menu's "tag" property, for the
    // current user and role, in ascending name order at the top of the menu. Each item
    // carries the report's id in its "tag" property, its name as text and status tip,
    // and runs the action: while it runs, actionComponent(action) is the item.
    void ReportsMenu(QAction *aAction, QMenu *parentMenuItem);
    // The menu item through which the action is running, or none.
    static QObject *actionComponent(const QAction *action);

    // The plug-in commands in the order they were made.
    QList<QAction *> actions() const;
    // The host's services as the plug-ins receive them.
    const TavPluginHost &hostServices() const { return services; }

    // True for the names a plug-in may have: letters, digits and underscores, not
    // starting with a digit (the name becomes part of a file path).
    static bool isPluginName(const QString &name);

private:
    QAction *registerPlugin(const QString &name, const QString &caption, void *library);
    QIcon libraryIcon(const QString &plugin, void *library) const;
    // Runs a call into a plug-in and catches everything it throws; false when it threw.
    bool callPlugin(const QString &plugin, const std::function<void()> &call, bool atLoad = false) const;
    bool ownsName(const QString &name) const;
    QString libraryPath(const QString &name) const;
    void *loadLibrary(const QString &name);
    bool bringWindowToFront(const QString &caption) const;
    void writeLog(const QString &message, bool withTime) const;

    static QWidget *hostMainWindow(void *host);
    static QWidget *hostAddChildWindow(void *host, QWidget *widget, const QString &caption);
    static void hostLog(void *host, const QString &message, bool withTime);
    static Firebird::IAttachment *hostAttachment(void *host);
    static void hostFollowConnection(void *host, QObject *receiver,
                                     void (*changed)(QObject *receiver, Firebird::IAttachment *attachment));

    void *handle = nullptr;                          // the library loaded last
    TavPluginExecFunction PluginExec = nullptr;      // the entry points found last
    ReadPluginHandler FOnReadPlugin;
    TavFibPluginExecFunction fFibPluginExec = nullptr;
    QPointer<QMenu> FMenuItem;
    QString FDirName = QStringLiteral("plugins/");
    QPointer<QToolBar> fToolBar;
    Database *FFibdatabase = nullptr;
    DoneHandler FDone;
    bool FAutoloadPlugins = true;

    std::vector<QPointer<QToolBar>> actionBars;
    QPointer<QMdiArea> mdi;
    QString base;
    LogHandler log;
    ErrorHandler showError;
    TavPluginHost services;

signals:
    // The attachment the plug-ins use changed: null when lost, the new one after a reconnect.
    void attachmentChanged(Firebird::IAttachment *attachment);
};

} // namespace tav
