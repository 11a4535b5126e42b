/*
 * Parses version texts into four 16-bit parts and compares two versions. ParseVersion cuts at "."
 * (or "," when the rest has no "."), reads each piece with partValue and keeps its low 16 bits;
 * isNewerVersion packs the parts in pairs and compares them as signed 32-bit numbers.
 */
#include "version.h"

#include <limits>

namespace tav {
namespace {

// A part's text as a whole number: blank is 0; otherwise an optional sign and
// decimal digits whose value fits in 32 signed bits.
std::optional<qint32> partValue(QStringView part) {
    part = part.trimmed();
    if (part.isEmpty()) return 0;
    bool negative = false;
    if (part.front() == u'+' || part.front() == u'-') {
        negative = part.front() == u'-';
        part = part.mid(1);
    }
    if (part.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is one above the largest qint32, so "-2147483648" still reads, and longer
        // numbers stop at once.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // A positive 2147483648 gets through the loop and is refused here.
    if (value > std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(value);
}

qint32 packed(quint16 high, quint16 low) {
    return static_cast<qint32>((quint32(high) << 16) | low);
}

} // namespace

std::optional<VersionParts> ParseVersion(const QString& text) {
    VersionParts parts{};
    QStringView rest(text);
    for (quint16& part : parts) {
        qsizetype separator = rest.indexOf(u'.');
        if (separator < 0) separator = rest.indexOf(u',');
        const QStringView partText = separator < 0 ? rest : rest.left(separator);
        if (separator >= 0) rest = rest.mid(separator + 1);
        const std::optional<qint32> value = partValue(partText);
        if (!value) return std::nullopt;
        // Only the low 16 bits stay: "70000" gives 4464 and "-1" gives 65535.
        part = static_cast<quint16>(quint32(*value) & 0xFFFFu);
    }
    return parts;
}

bool isNewerVersion(const VersionParts& offered, const VersionParts& own) {
    const qint32 offeredHigh = packed(offered[0], offered[1]);
    const qint32 ownHigh = packed(own[0], own[1]);
    if (offeredHigh != ownHigh) return offeredHigh > ownHigh;
    return packed(offered[2], offered[3]) > packed(own[2], own[3]);
}

} // namespace tav
