/*
 * Wraps the three declension functions in a C interface. Each export hands its function to
 * declineInto, which checks the case number and the buffer, converts the WIN1251 text to UTF-32,
 * declines it and converts it back. It copies the result only when the text and its zero fit.
 */
#include "padeg.h"

#include "names.h"
#include "phrases.h"
#include "win1251.h"

#include <cstring>
#include <string>

namespace {

using Decline = std::u32string (*)(std::u32string_view, padeg::Case);

// The buffer protocol shared by the exports: check the case, decline the text and copy it
// with its terminating zero only when both fit.
std::int32_t declineInto(Decline decline, const char *text, std::int32_t caseNumber, char *result,
                         std::int32_t *length)
{
    if (caseNumber < 1 || caseNumber > 6)
        return PADEG_BAD_CASE;
    if (!result || !length)
        return PADEG_BUFFER_TOO_SMALL;
    try {
        // A null text is declined as an empty one.
        const std::string declined = padeg::toWin1251(
            decline(padeg::fromWin1251(text ? text : ""), static_cast<padeg::Case>(caseNumber)));
        // Example: a 10-byte result needs *length of at least 11. With 10, the call fails and
        // neither the buffer nor the cell changes.
        if (*length < 0 || declined.size() >= static_cast<std::size_t>(*length))
            return PADEG_BUFFER_TOO_SMALL;
        // Copies size()+1 bytes so that the terminating zero is written too.
        std::memcpy(result, declined.c_str(), declined.size() + 1);
        *length = static_cast<std::int32_t>(declined.size());
        return PADEG_OK;
    } catch (...) {
        return PADEG_INTERNAL_ERROR;  // no exception may cross the C interface
    }
}

}  // namespace

extern "C" {

std::int32_t GetFIOPadegFSAS(const char *fio, std::int32_t padeg, char *result,
                             std::int32_t *length)
{
    return declineInto(padeg::declineFullName, fio, padeg, result, length);
}

std::int32_t GetAppointmentPadeg(const char *post, std::int32_t padeg, char *result,
                                 std::int32_t *length)
{
    return declineInto(padeg::declinePost, post, padeg, result, length);
}

std::int32_t GetOfficePadeg(const char *office, std::int32_t padeg, char *result,
                            std::int32_t *length)
{
    return declineInto(padeg::declineOffice, office, padeg, result, length);
}
}
