#include "keyboardLayout.h"

namespace tav {

bool ActivateKeyboardLayout(const QString &)
{
    return false;
}

} // namespace tav
