#pragma once
// The C interface of the declension library. Every export takes a zero-terminated
// WIN1251 text, a case number (1 nominative, 2 genitive, 3 dative, 4 accusative,
// 5 instrumental, 6 prepositional), a result buffer and a length cell. On entry the cell
// holds the buffer's size; on success the library writes the declined text and its
// terminating zero and sets the cell to the number of text bytes (without the zero).
// On any error neither the buffer nor the cell is touched.

#include <cstdint>

#define PADEG_EXPORT __attribute__((visibility("default")))

extern "C" {

enum PadegCode : std::int32_t {
    PADEG_OK = 0,
    PADEG_BAD_CASE = -1,          // a case number outside 1..6
    PADEG_BUFFER_TOO_SMALL = -3,  // the result and its zero do not fit, or no buffer was given
    PADEG_INTERNAL_ERROR = -4,    // the library ran out of memory
};

// A person's full name: surname, first name, patronymic (or fewer parts).
PADEG_EXPORT std::int32_t GetFIOPadegFSAS(const char *fio, std::int32_t padeg, char *result,
                                          std::int32_t *length);
// A post: "главный бухгалтер", "заместитель начальника отдела кадров".
PADEG_EXPORT std::int32_t GetAppointmentPadeg(const char *post, std::int32_t padeg, char *result,
                                              std::int32_t *length);
// A department's name: "ревизионная комиссия", "отдел кадров".
PADEG_EXPORT std::int32_t GetOfficePadeg(const char *office, std::int32_t padeg, char *result,
                                         std::int32_t *length);
}
