/*
 * Builds the program's MDI main window: a toolbar of four checkable register commands, the frame's
 * own menus, and a menu bar rebuilt whenever the active child window changes so that the child's
 * menus sit between "Правка" and "Общие отчеты". Each register tag keys a Register entry holding
 * its command, the factory supplied through registerChildFactory, and the guarded window that
 * factory opened. The report designer and the settings dialog are callbacks set from outside, and
 * their commands stay disabled or hidden until those callbacks are set. Both closing the frame and
 * closing all child windows first ask every child to finish editing.
 */
#include "mainWindow.h"

#include "appResources.h"
#include "application.h"
#include "editCommands.h"
#include "aboutCommand.h"
#include "childForm.h"
#include "pluginManager.h"
#include "programSettings.h"
#include "desktopOpen.h"
#include "waitCursor.h"
#include "windowMenu.h"

#include <QCloseEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace tav {
namespace {

// Describes one toolbar command: its object name, its UTF-8 caption, the register tag stored as
// the action's data, and the icon name passed to appIcon.
struct RegisterCommandDesign {
    const char *name;
    const char *caption;
    int tag;
    const char *picture;
};

// createRegisterCommands creates a registers entry only for these four tags, 1 to 4, so at() on
// any other tag throws std::out_of_range.
const RegisterCommandDesign registerCommandDesigns[] = {
    {"aMembers", "Персоны", 1, "persons"},
    {"Action8", "Автомобили", 2, "cars"},
    {"aBox", "Боксы", 3, "boxes"},
    {"Action9", "Аналитика", 4, "analytics"},
};

// A menu without a "groupIndex" property reads as 0 and so sorts before every menu that has one.
int groupIndex(const QMenu *menu)
{
    return menu->property("groupIndex").toInt();
}

} // namespace

// These are the settings section and key names under which the help and author-site addresses may
// be overridden; the defaults are used when no settings are open.
const QString TfrmMain::helpSection = QStringLiteral("Справка");
const QString TfrmMain::authorSiteName = QStringLiteral("Сайт автора");
const QString TfrmMain::authorSiteDefault = QStringLiteral("https://example.org/tav");
const QString TfrmMain::helpContentsName = QStringLiteral("Содержание");
const QString TfrmMain::helpContentsDefault = QStringLiteral("https://example.org/tav/help");

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , mdi(new QMdiArea(this))
    , ownLayouts(mainWindowStorePath(userConfigFolder()))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Вельтов ТАВ"));
    mdi->setObjectName(QStringLiteral("workspace"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("registerStatus"));
    statusBar()->addPermanentWidget(statusLabel);
    // createMenus runs before createPluginManager, so the menus already exist when the plug-in
    // manager is created.
    createRegisterCommands();
    createMenus();
    createPluginManager();
    // The menus of a closed child window leave the menu bar when they are destroyed.
    connect(mdi, &QMdiArea::subWindowActivated, this, &TfrmMain::mergeChildMenus);

    // Restored, the window stands at the centre of the desktop.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        // For example, a 1920×1040 desktop gives a restored size of 1440×780, centred on that
        // desktop.
        resize(desktop.size() * 3 / 4);
        move(desktop.center() - rect().center());
    }
    // The window is maximised after its geometry is set, so un-maximising returns to the centred
    // three-quarter size.
    setWindowState(Qt::WindowMaximized);
}

TfrmMain::~TfrmMain()
{
    // Closing the frame's native window later on deactivates the child windows; by
    // then there is no main window left to merge their menus into.
    disconnect(mdi, nullptr, this, nullptr);
}

void TfrmMain::createRegisterCommands()
{
    QToolBar *toolBar = addToolBar(QStringLiteral("Реестры"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setMovable(false);
    for (const RegisterCommandDesign &design : registerCommandDesigns) {
        auto *command = new QAction(appIcon(QString::fromLatin1(design.picture)), QString::fromUtf8(design.caption), this);
        command->setObjectName(QString::fromLatin1(design.name));
        command->setData(design.tag);
        command->setCheckable(true);
        // The action itself is captured so that aBaseExecute can read its tag and undo its toggle.
        connect(command, &QAction::triggered, this, [this, command] { aBaseExecute(command); });
        toolBar->addAction(command);
        // This is where the Register entry is created; registerChildFactory and aBaseExecute later
        // look it up with at(), which does not create entries.
        registers[design.tag].command = command;
    }
}

QMenu *TfrmMain::menu(const QString &title)
{
    return new QMenu(title, this);
}

void TfrmMain::createMenus()
{
    fileMenu = menu(QStringLiteral("Файл"));
    fileMenu->addSeparator();
    // Exit goes through close(), so it too passes through closeEvent and the child editing check.
    QAction *FileExit1 = fileMenu->addAction(QStringLiteral("Выход"), this, &QWidget::close);
    FileExit1->setObjectName(QStringLiteral("FileExit1"));
    FileExit1->setStatusTip(QStringLiteral("Закрыть программу"));

    editMenu = menu(QStringLiteral("Правка"));
    editCommands = new EditCommands(this);
    editMenu->addActions({editCommands->cut(), editCommands->copy(), editCommands->paste()});

    reportsMenu = menu(QStringLiteral("Общие отчеты"));
    // The separator marks the end of the shared reports, and insertSharedReport puts each item
    // just before it, so the items keep the order in which they were inserted.
    reportsEnd = reportsMenu->addSeparator();

    modulesMenu = menu(QStringLiteral("Модули"));
    modulesMenu->menuAction()->setVisible(false);

    serviceMenu = menu(QStringLiteral("Сервис"));
    editReportCommand = serviceMenu->addAction(QStringLiteral("Редактировать отчет..."), this, &TfrmMain::editReportClick);
    // The command stays disabled until setReportDesigner supplies a designer.
    editReportCommand->setEnabled(false);
    settingsCommand = serviceMenu->addAction(QStringLiteral("Настройки..."), this, [this] {
        if (settingsDialog)
            settingsDialog();
    });
    settingsCommand->setObjectName(QStringLiteral("aSettings"));
    settingsCommand->setStatusTip(QStringLiteral("Куда выгружаются контакты и контрагенты"));
    settingsCommand->setVisible(false);

    windowsMenu = menu(QStringLiteral("Окна"));
    windowMenu = new WindowMenu(mdi, windowsMenu);
    auto *protocol = new QAction(QStringLiteral("Протокол"), windowsMenu);
    protocol->setObjectName(QStringLiteral("aProtocol"));
    protocol->setStatusTip(QStringLiteral("Окно сообщений программы"));
    connect(protocol, &QAction::triggered, this, [] { showLogWindow(); });
    windowMenu->addCommand(protocol);

    helpMenu = menu(QStringLiteral("Справка"));
    QAction *contents = helpMenu->addAction(QStringLiteral("Содержание..."), this, &TfrmMain::openHelpContents);
    contents->setStatusTip(QStringLiteral("Главная страница справочной системы"));
    helpMenu->addAction(authorSiteName, this, &TfrmMain::openAuthorSite);
    helpMenu->addAction(new TkfAbout(this));

    // This first call finds no active child window, so it fills the bar with the frame's own menus
    // only.
    mergeChildMenus();
}

bool TfrmMain::finishChildEditing()
{
    // The loop stops at the first child that refuses, makes it the active window, and leaves the
    // remaining children untouched.
    for (QMdiSubWindow *holder : mdi->subWindowList()) {
        auto *child = qobject_cast<TkfChildForm *>(holder->widget());
        if (child && !child->finishEditing()) {
            mdi->setActiveSubWindow(holder);
            return false;
        }
    }
    return true;
}

bool TfrmMain::closeChildWindows()
{
    if (!finishChildEditing())
        return false;
    // closeAllSubWindows lets each child refuse its own close; any child still open makes the
    // result false.
    mdi->closeAllSubWindows();
    return mdi->subWindowList().isEmpty();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The close is ignored while a child cannot finish its editing; otherwise QMainWindow's
    // handling goes on to accept the event.
    if (!finishChildEditing()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QAction *TfrmMain::registerCommand(int tag) const
{
    const auto found = registers.find(tag);
    return found == registers.end() ? nullptr : found->second.command;
}

void TfrmMain::registerChildFactory(int tag, ChildFactory factory)
{
    registers.at(tag).factory = std::move(factory);
}

TkfChildForm *TfrmMain::childWindow(int tag) const
{
    const auto found = registers.find(tag);
    // Returns null both for an unknown tag and after the register's window has been destroyed,
    // since window is a guarded pointer.
    return found == registers.end() ? nullptr : found->second.window.data();
}

void TfrmMain::aBaseExecute(QAction *command)
{
    // The tag comes from the action's data, which createRegisterCommands set to one of the four
    // design tags.
    Register &target = registers.at(command->data().toInt());
    // The checked mark tells whether the window is open: undo the toggle of the press.
    command->toggle();
    // With no factory registered the press does nothing, and the toggle above has already put the
    // checked mark back.
    if (!target.factory)
        return;
    // A window that fails to open is reported here: nothing may be thrown
    // back through the menu's signal.
    try {
        const WaitCursor wait;   // a register opens its lists first
        OpenChildWindow(command, target.window, target.factory, mdi);
    } catch (const std::exception &failure) {
        Application::showException(failure);
    }
}

void TfrmMain::insertSharedReport(QAction *item)
{
    reportsMenu->insertAction(reportsEnd, item);
}

void TfrmMain::setReportDesigner(std::function<void()> designer)
{
    reportDesigner = std::move(designer);
    // Passing an empty function disables the command again.
    editReportCommand->setEnabled(bool(reportDesigner));
}

void TfrmMain::editReportClick()
{
    if (reportDesigner)
        reportDesigner();
}

void TfrmMain::setSettingsDialog(std::function<void()> dialog)
{
    settingsDialog = std::move(dialog);
    // Passing an empty function hides the command again.
    settingsCommand->setVisible(bool(settingsDialog));
}

// Opens the address the settings give; when no browser can, the user is told.
void TfrmMain::openAuthorSite()
{
    // When no settings are open, the built-in default address is used without reading any
    // settings.
    const QString address = settingsOpen() ? settings().readText(helpSection, authorSiteName, authorSiteDefault) : authorSiteDefault;
    openOrTell(this, desktopUrl(address), QStringLiteral("сайт автора"));
}

void TfrmMain::openHelpContents()
{
    const QString address = settingsOpen() ? settings().readText(helpSection, helpContentsName, helpContentsDefault)
                                           : helpContentsDefault;
    openOrTell(this, desktopUrl(address), QStringLiteral("справку"));
}

QString TfrmMain::registerStatus() const
{
    return statusLabel->text();
}

// The status line shows what the active register window says of its work
// (a list still being read) until it says something else.
void TfrmMain::followRegisterStatus(TkfChildForm *child)
{
    // Dropping the previous connection stops a window that is no longer active from writing to the
    // status line; disconnecting a connection that was never made does nothing.
    disconnect(statusFollowed);
    statusLabel->setText(child ? child->statusMessage() : QString());
    if (child)
        statusFollowed = connect(child, &TkfChildForm::statusMessageChanged, statusLabel, &QLabel::setText);
}

LogSink TfrmMain::logger() const
{
    // The sink captures nothing, so it stays usable after the window is gone; it writes each
    // message through Log, with time.
    return [](const QString &message) { Log(message); };
}

// Menu order: "Файл", "Правка", the active child window's menus by their group index
// (2, then 3), "Общие отчеты", "Модули", "Сервис", "Окна", "Справка".
void TfrmMain::mergeChildMenus()
{
    QList<QMenu *> childMenus;
    TkfChildForm *active = nullptr;
    if (QMdiSubWindow *current = mdi->currentSubWindow())
        if (auto *child = qobject_cast<TkfChildForm *>(current->widget())) {
            active = child;
            if (QWidget *ownBar = child->menuWidget())
                ownBar->hide();   // its menus are shown in the frame's menu bar
            childMenus = child->mergedMenus();
            // stable_sort keeps the child's own order among menus that share a group index.
            std::stable_sort(childMenus.begin(), childMenus.end(),
                             [](const QMenu *a, const QMenu *b) { return groupIndex(a) < groupIndex(b); });
        }
    followRegisterStatus(active);
    QMenuBar *bar = menuBar();
    // clear() removes the menus' actions from the bar but leaves the menus themselves to their
    // owners, so they can be added again.
    bar->clear();
    for (QMenu *own : {fileMenu, editMenu})
        bar->addMenu(own);
    for (QMenu *merged : childMenus)
        bar->addMenu(merged);
    for (QMenu *own : {reportsMenu, modulesMenu, serviceMenu, windowsMenu, helpMenu})
        bar->addMenu(own);
}

} // namespace tav
