#include "pluginManager.h"

#include "database.h"
#include "error.h"
#include "errorTranslator.h"
#include "programFiles.h"
#include "programSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>

#include <algorithm>

#include <dlfcn.h>
#include <firebird/Interface.h>

namespace tav {

const QString TkfPluginManager::category = QStringLiteral("Модули");
const QString TkfPluginManager::windowsSection = QStringLiteral("Окна");

namespace {

template <typename Function>
Function exported(void *library, const char *name)
{
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// What a plug-in threw, in words; called inside a catch block.
QString thrownText()
{
    try {
        throw;
    } catch (const Error &failure) {
        return failure.text;
    } catch (const Firebird::FbException &failure) {
        return readStatus(failure.getStatus()).text;
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("исключение неизвестного вида");
    }
}

} // namespace

bool TkfPluginManager::callPlugin(const QString &plugin, const std::function<void()> &call, bool atLoad) const
{
    try {
        call();
        return true;
    } catch (...) {
        const QString message = QStringLiteral("Ошибка модуля «%1»: %2").arg(plugin, thrownText());
        if (!atLoad && showError)
            showError(message);
        else
            writeLog(message, true);
        return false;
    }
}

// The picture a library gives with MAINICON, or none.
QIcon TkfPluginManager::libraryIcon(const QString &plugin, void *library) const
{
    const auto icon = exported<TavPluginIconFunction>(library, "MAINICON");
    if (!icon)
        return {};
    std::size_t size = 0;
    const unsigned char *bytes = nullptr;
    if (!callPlugin(plugin, [&] { bytes = icon(&size); }, true) || !bytes || size == 0)
        return {};
    const QImage image = QImage::fromData(bytes, int(size));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

TkfPluginManager::TkfPluginManager(QObject *owner)
    : QObject(owner)
    , services{TAV_PLUGIN_HOST_VERSION, int(sizeof(TavPluginHost)), this, &hostMainWindow, &hostAddChildWindow, &hostLog,
               &hostAttachment, &hostFollowConnection}
{
}

void TkfPluginManager::setFibDatabase(Database *db)
{
    if (FFibdatabase)
        disconnect(FFibdatabase, nullptr, this, nullptr);
    FFibdatabase = db;
    if (!db)
        return;
    connect(db, &Database::connectionLost, this, [this] { emit attachmentChanged(nullptr); });
    connect(db, &Database::reconnected, this, [this] { emit attachmentChanged(hostAttachment(this)); });
    connect(db, &QObject::destroyed, this, [this] { FFibdatabase = nullptr; });
}

TkfPluginManager::~TkfPluginManager()
{
    if (!settingsOpen())
        return;
    for (const QAction *plugin : actions())
        settings().writeFlag(windowsSection, plugin->text(), plugin->isChecked());
}

void TkfPluginManager::addActionBar(QToolBar *bar)
{
    actionBars.emplace_back(bar);
}

QString TkfPluginManager::baseFolder() const
{
    return base.isEmpty() ? QCoreApplication::applicationDirPath() : base;
}

QList<QAction *> TkfPluginManager::actions() const
{
    return findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
}

bool TkfPluginManager::isPluginName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

void TkfPluginManager::Loaded()
{
    if (FAutoloadPlugins)
        LoadPlugins();
}

int TkfPluginManager::LoadPlugins()
{
    QList<QVariantList> rows;
    try {
        if (FFibdatabase)
            rows = FFibdatabase->select(QStringLiteral("select name from interface"));
    } catch (const Error &failure) {
        writeLog(QStringLiteral("Список модулей не прочитан: ") + failure.text, true);
    }
    int placed = 0;
    for (const QVariantList &row : rows) {
        const QString name = row.value(0).toString();
        // On a file system that tells letter cases apart, a second spelling of a name
        // would not find the library; it is the same plug-in, so it is skipped first.
        if (ownsName(name))
            continue;
        handle = loadLibrary(name);
        if (!handle) {
            writeLog(FDirName + name, true);
            continue;
        }
        const auto pluginName = exported<TavPluginNameFunction>(handle, "PluginName");
        if (!pluginName)
            continue;   // stays loaded, gives no command
        QString caption;
        if (!callPlugin(name, [&] { caption = QString::fromUtf16(pluginName()); }, true))
            continue;   // the same: no command
        QAction *plugin = registerPlugin(name, caption, handle);
        if (!actionBars.empty() && actionBars.front()) {
            actionBars.front()->addAction(plugin);
            if (plugin->statusTip().isEmpty())
                plugin->setStatusTip(plugin->text());
            ++placed;
        }
        if (FOnReadPlugin)
            FOnReadPlugin(this, plugin);
    }
    if (FDone)
        FDone(this);
    return placed;
}

QAction *TkfPluginManager::registerPlugin(const QString &name, const QString &caption, void *library)
{
    auto *plugin = new QAction(this);
    plugin->setText(caption);
    plugin->setObjectName(name);
    plugin->setProperty("category", category);
    plugin->setProperty(TAV_PLUGIN_HOST_PROPERTY, QVariant::fromValue(static_cast<void *>(&services)));
    connect(plugin, &QAction::triggered, this, [this, plugin] {
        // The checked mark is the plug-in's to set (say, while its window is open): a
        // press of a checkable command must not toggle it.
        if (plugin->isCheckable())
            plugin->toggle();
        ExecutePlugin(plugin);
    });
    plugin->setIcon(libraryIcon(caption.isEmpty() ? name : caption, library));
    if (FMenuItem)
        FMenuItem->addAction(plugin);
    if (fToolBar)
        fToolBar->addAction(plugin);   // the end of the row
    return plugin;
}

bool TkfPluginManager::ownsName(const QString &name) const
{
    const QList<QAction *> made = actions();
    return std::any_of(made.begin(), made.end(), [&name](const QAction *plugin) {
        return plugin->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The library beside the program, else in <prefix>/lib/tav of a system installation.
QString TkfPluginManager::libraryPath(const QString &name) const
{
    const QString file = FDirName + name + QStringLiteral(".so");
    const QString found = findProgramFile(programLibraryFolders(baseFolder()), file);
    return found.isEmpty() ? QDir(baseFolder()).filePath(file) : found;
}

// Only a plain name is looked up: anything else could lead the path out of the
// plug-in folder to a library of someone else's. The path is absolute, so the
// system's search (and the folder the program was started from) plays no part.
void *TkfPluginManager::loadLibrary(const QString &name)
{
    if (!isPluginName(name))
        return nullptr;
    return dlopen(QFile::encodeName(libraryPath(name)).constData(), RTLD_NOW | RTLD_LOCAL);
}

void TkfPluginManager::ExecutePlugin(QAction *plugin)
{
    if (bringWindowToFront(plugin->text()))
        return;
    // The library is the one loaded at start; opening it again only raises its count.
    handle = loadLibrary(plugin->objectName());
    fFibPluginExec = exported<TavFibPluginExecFunction>(handle, "FibPluginExec");
    const QString caption = plugin->text().isEmpty() ? plugin->objectName() : plugin->text();
    if (FFibdatabase && FFibdatabase->isOpen() && fFibPluginExec) {
        callPlugin(caption, [&] { fFibPluginExec(plugin, FFibdatabase->attachment()); });
        return;
    }
    PluginExec = exported<TavPluginExecFunction>(handle, "PluginExec");
    if (PluginExec)
        callPlugin(caption, [&] { PluginExec(plugin); });
}

void TkfPluginManager::writeLog(const QString &message, bool withTime) const
{
    if (log)
        log(message, withTime);
}

} // namespace tav
