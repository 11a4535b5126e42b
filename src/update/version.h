#pragma once
// Version texts of the program and of its update directory: four numbers
// separated by "." (or ","), for instance 2025.4.21.181 (year, month, day, build).
#include <QString>

#include <array>
#include <optional>

namespace tav {

using VersionParts = std::array<quint16, 4>;

// Reads four parts in turn. Each is the text before the first "." of what is
// left (when there is none, before the first ","); with no separator left the
// part is the whole rest, which then stays as it is, so a shorter version
// repeats its last part: "1.2" reads 1, 2, 2, 2 and ".3" reads 0, 3, 3, 3.
// A blank part is 0; any other is a decimal integer (blanks around it and a
// sign allowed) within 32 bits, of which the low 16 bits are kept. Nothing
// when a part is not such a number.
std::optional<VersionParts> ParseVersion(const QString& text);

// Whether `offered` is newer than `own`: year and month packed into one signed
// 32-bit number (first part · 65536 + second), day and build into another,
// compared in that order. A first or third part above 32767 therefore packs
// into a negative number, as the published versions always have.
bool isNewerVersion(const VersionParts& offered, const VersionParts& own);

} // namespace tav
