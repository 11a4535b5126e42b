#pragma once
// A car's fuel is stored as a code (0 petrol, 1 diesel); every grid that
// shows cars shows and offers its word instead.
#include <QStringList>

namespace tav {

inline const QStringList& fuelWords() {
    static const QStringList words{QStringLiteral("бензин"), QStringLiteral("дизтопливо")};
    return words;
}

inline const QStringList& fuelCodes() {
    static const QStringList codes{QStringLiteral("0"), QStringLiteral("1")};
    return codes;
}

} // namespace tav
