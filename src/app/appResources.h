#pragma once
// The pictures compiled into the shell: the splash picture and the command icons.
#include <QIcon>

namespace tav {

// Registers the shell's resources; they live in a static library, which nothing else
// would pull into the program. Safe to call any number of times.
void loadAppResources();

// The icon drawn for a name ("persons", "cars", "boxes", "analytics", "tav", "clear"),
// in its 32 × 32 and 64 × 64 forms.
QIcon appIcon(const QString &name);

} // namespace tav
