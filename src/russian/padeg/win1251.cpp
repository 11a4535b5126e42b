/*
 * Converts between WIN1251 bytes and Unicode code points one byte at a time. Bytes below 0x80 pass
 * through as ASCII. 0xC0..0xFF map arithmetically onto the 64 code points starting at А.
 * 0x80..0xBF go through a 64-entry table. Encoding runs the same three steps backwards, searching
 * the table, and writes '?' for a code point it cannot place.
 */
#include "win1251.h"

#include <algorithm>
#include <array>

namespace padeg {
namespace {

// Bytes 0x80..0xBF. 0x98 is undefined in WIN1251 and maps to the C1 control U+0098.
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr unsigned char kFirstLetter = 0xC0;  // 0xC0..0xFF hold А..я in alphabetical order
constexpr char32_t kCapitalA = U'А';

char32_t decode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= kFirstLetter)
        return kCapitalA + (byte - kFirstLetter);
    return kUpperHalf[byte - 0x80];
}

char encode(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    // The inverse of the arithmetic above: Б gives 0xC1.
    if (c >= kCapitalA && c < kCapitalA + 64)
        return static_cast<char>(kFirstLetter + (c - kCapitalA));
    const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), c);
    // Searches the table for the first equal entry; its index plus 0x80 is the byte.
    return found == kUpperHalf.end() ? '?' : static_cast<char>(0x80 + (found - kUpperHalf.begin()));
}

}  // namespace

std::u32string fromWin1251(std::string_view bytes)
{
    std::u32string text;
    // Each byte yields exactly one code point, so the size is known in advance.
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.push_back(decode(static_cast<unsigned char>(byte)));
    return text;
}

std::string toWin1251(std::u32string_view text)
{
    std::string bytes;
    // Each code point yields exactly one byte, '?' included.
    bytes.reserve(text.size());
    for (const char32_t c : text)
        bytes.push_back(encode(c));
    return bytes;
}

}  // namespace padeg
