#include "keyboardLayout.h"

#include <QGuiApplication>
#include <QStringList>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

namespace tav {

namespace {

// The desktop's name of the layout behind a layout identifier.
QString layoutName(const QString &layoutId)
{
    if (layoutId == kUsEnglishLayout) return QStringLiteral("us");
    if (layoutId == kRussianLayout) return QStringLiteral("ru");
    return {};
}

// The layouts the X server's keyboard was set up with ("us,ru"): the third of the
// texts the server keeps in the root window's property _XKB_RULES_NAMES.
QString configuredLayouts(Display *display)
{
    const Atom names = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (names == 0) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *value = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), names, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &after, &value) != Success || !value)
        return {};
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(value), qsizetype(count)).split('\0');
    XFree(value);
    return parts.size() > 2 ? QString::fromLatin1(parts[2]) : QString();
}

} // namespace

int keyboardGroupOf(const QString &layouts, const QString &layoutId)
{
    QStringList names = layouts.split(u',');
    for (QString &name : names) name = name.trimmed();
    if (!names.contains(layoutName(kUsEnglishLayout)) || !names.contains(layoutName(kRussianLayout))) return -1;
    return int(names.indexOf(layoutName(layoutId)));
}

bool lockKeyboardGroup(_XDisplay *display, const QString &layoutId)
{
    const int group = keyboardGroupOf(configuredLayouts(display), layoutId);
    if (group < 0 || !XkbLockGroup(display, XkbUseCoreKbd, unsigned(group))) return false;
    XFlush(display);
    return true;
}

bool ActivateKeyboardLayout(const QString &layoutId)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->display() && lockKeyboardGroup(x11->display(), layoutId);
}

} // namespace tav
