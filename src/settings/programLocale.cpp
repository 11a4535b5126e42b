/*
 * Picks the locale the program formats with: a Russian system locale as it is, any other replaced
 * by ru_RU.
 */
#include "programLocale.h"

namespace tav {

QLocale programLocale(const QLocale &system)
{
    if (system.language() == QLocale::Russian) return system;
    return QLocale(QLocale::Russian, QLocale::Russia);
}

} // namespace tav
