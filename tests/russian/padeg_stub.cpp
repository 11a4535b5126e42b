// A stand-in declension library for the binding's tests. It lacks the export
// GetOfficePadeg, and its answer depends on the text it gets:
//   "code N"     returns the code N and writes nothing;
//   "empty"      returns 0 with a length of 0;
//   "params ..." writes the buffer size it was given and the case number: "19 4";
//   "hex ..."    writes the bytes after "hex " in hexadecimal: "A8B8";
//   else         writes the text back without a terminating zero and fills the rest of
//                the buffer with 'X', so a caller must take exactly the length it is told.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::int32_t answer(const char *text, std::int32_t padeg, char *result, std::int32_t *length)
{
    const std::string_view input(text);
    std::string output;
    if (input.starts_with("code "))
        return std::atoi(text + 5);
    if (input.starts_with("params ")) {
        output = std::to_string(*length) + ' ' + std::to_string(padeg);
    } else if (input.starts_with("hex ")) {
        for (const unsigned char byte : input.substr(4)) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            output += digits;
        }
    } else if (input != "empty") {
        std::memset(result, 'X', *length);
        output = input;
    }
    std::memcpy(result, output.data(), output.size());
    *length = static_cast<std::int32_t>(output.size());
    return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t GetFIOPadegFSAS(const char *fio,
                                                                    std::int32_t padeg,
                                                                    char *result,
                                                                    std::int32_t *length)
{
    return answer(fio, padeg, result, length);
}

__attribute__((visibility("default"))) std::int32_t GetAppointmentPadeg(const char *post,
                                                                        std::int32_t padeg,
                                                                        char *result,
                                                                        std::int32_t *length)
{
    return answer(post, padeg, result, length);
}
}
