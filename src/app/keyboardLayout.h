#pragma once
// Switching the keyboard layout before the password is typed (Latin letters) and
// after the connection is open (Russian letters).

#include <QString>

struct _XDisplay;

namespace tav {

inline const QString kUsEnglishLayout = QStringLiteral("00000409");
inline const QString kRussianLayout = QStringLiteral("00000419");

// Makes the layout with this identifier the active one at once. On an X11 desktop
// whose keyboard has both the US and the Russian layout, this locks the keyboard
// group of that layout; elsewhere nothing is switched. Answers whether it switched.
bool ActivateKeyboardLayout(const QString &layoutId);

// The place of the layout among the desktop's layouts ("us,ru" puts ru at 1), as
// long as both the US and the Russian layout are among them; -1 otherwise.
int keyboardGroupOf(const QString &layouts, const QString &layoutId);

// Locks the keyboard group of the layout on this X display (see keyboardGroupOf).
bool lockKeyboardGroup(_XDisplay *display, const QString &layoutId);

} // namespace tav
