#pragma once
// Switching the keyboard layout before the password is typed (Latin letters) and
// after the connection is open (Russian letters).

#include <QString>

namespace tav {

inline const QString kUsEnglishLayout = QStringLiteral("00000409");
inline const QString kRussianLayout = QStringLiteral("00000419");

// Makes the layout with this identifier the active one at once. The desktops this
// program runs on offer no common way to do that, so nothing is switched and the
// answer is always false: the user keeps the layout they have.
bool ActivateKeyboardLayout(const QString &layoutId);

} // namespace tav
