// Stand-in plug-ins for the manager's tests, one library per kind. Each entry point
// records on the command what reached it: the property "entry" names the entry point
// called last, "calls" counts the calls and "attachment" holds the attachment given.
#include <tavPlugin.h>

#include <firebird/Interface.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>

namespace {

void record(QAction *action, const char *entry, Firebird::IAttachment *attachment)
{
    action->setProperty("entry", QString::fromLatin1(entry));
    action->setProperty("calls", action->property("calls").toInt() + 1);
    action->setProperty("attachment", QVariant::fromValue(reinterpret_cast<quintptr>(attachment)));
}

} // namespace

#if TEST_PLUGIN_KIND == 1   // "Both": both entry points and a picture

TAV_PLUGIN_EXPORT const char16_t *PluginName() { return u"Оба входа"; }
TAV_PLUGIN_EXPORT void FibPluginExec(QAction *action, Firebird::IAttachment *attachment)
{
    record(action, "FibPluginExec", attachment);
}
TAV_PLUGIN_EXPORT void PluginExec(QAction *action) { record(action, "PluginExec", nullptr); }
// A 20 × 20 green square.
TAV_PLUGIN_EXPORT const unsigned char *MAINICON(std::size_t *size)
{
    static const QByteArray png = [] {
        QImage square(20, 20, QImage::Format_ARGB32);
        square.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        square.save(&buffer, "PNG");
        return bytes;
    }();
    *size = std::size_t(png.size());
    return reinterpret_cast<const unsigned char *>(png.constData());
}

#elif TEST_PLUGIN_KIND == 2   // "reports": the plain entry point only

TAV_PLUGIN_EXPORT const char16_t *PluginName() { return u"Отчеты"; }
TAV_PLUGIN_EXPORT void PluginExec(QAction *action) { record(action, "PluginExec", nullptr); }

#elif TEST_PLUGIN_KIND == 3   // "Nameless": no caption, so no command

TAV_PLUGIN_EXPORT void PluginExec(QAction *action) { record(action, "PluginExec", nullptr); }

#elif TEST_PLUGIN_KIND == 4   // "Windowed": a child window through the host's services

TAV_PLUGIN_EXPORT const char16_t *PluginName() { return u"Окно модуля"; }
TAV_PLUGIN_EXPORT void FibPluginExec(QAction *action, Firebird::IAttachment *attachment)
{
    record(action, "FibPluginExec", attachment);
    const TavPluginHost *host = tavPluginHost(action);
    host->addChildWindow(host->host, new QLabel(QStringLiteral("Окно модуля")), action->text());
    host->log(host->host, QStringLiteral("Окно модуля открыто"), false);
}

#elif TEST_PLUGIN_KIND == 5   // "Thrower": throws what the command's property "throw" names

TAV_PLUGIN_EXPORT const char16_t *PluginName() { return u"Бросающий"; }
TAV_PLUGIN_EXPORT const unsigned char *MAINICON(std::size_t *) { throw 42; }
TAV_PLUGIN_EXPORT void FibPluginExec(QAction *action, Firebird::IAttachment *attachment)
{
    record(action, "FibPluginExec", attachment);
    const QString what = action->property("throw").toString();
    if (what == u"int")
        throw 42;
    if (what == u"std")
        throw std::runtime_error("сбой в модуле");
    if (what == u"firebird") {
        Firebird::IStatus *status = Firebird::fb_get_master_interface()->getStatus();
        const ISC_STATUS errors[] = {isc_arg_gds, isc_random, isc_arg_string,
                                     ISC_STATUS(reinterpret_cast<std::intptr_t>("lock conflict in the plug-in")),
                                     isc_arg_end};
        status->setErrors(errors);
        const Firebird::FbException failure(status);
        status->dispose();
        throw failure;
    }
}
TAV_PLUGIN_EXPORT void PluginExec(QAction *) { throw 42; }

#elif TEST_PLUGIN_KIND == 6   // "NameThrower": throws instead of giving its caption

TAV_PLUGIN_EXPORT const char16_t *PluginName() { throw 42; }
TAV_PLUGIN_EXPORT void PluginExec(QAction *action) { record(action, "PluginExec", nullptr); }

#endif
