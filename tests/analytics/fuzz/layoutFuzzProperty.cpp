/*
 * Checks one fuzz input, read as UTF-8: a text the layout reader rejects passes, while an accepted
 * one must save to a text that reads back to an equal slice and saves again unchanged.
 */
#include "fuzzProperties.h"

#include "error.h"
#include "sliceLayout.h"

namespace tav::fuzz {

bool sliceLayoutHolds(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    analytics::Slice first;
    try {
        first = analytics::readLayout(text);
    } catch (const Error&) {
        return true;
    }
    const QString saved = analytics::saveLayout(first);
    try {
        const analytics::Slice second = analytics::readLayout(saved);
        return second == first && analytics::saveLayout(second) == saved;
    } catch (const Error&) {
        return false;
    }
}

} // namespace tav::fuzz
