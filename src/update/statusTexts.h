#pragma once
// The texts of the download dialog for the status numbers 1 to 52 of a download
// (the numbering of the desktop's URL download service): nine in Russian, the
// others the status's own name.
#include <QString>

namespace tav {

// The text for a status number; the empty text for a number without one.
QString downloadStatusText(int status);

} // namespace tav
