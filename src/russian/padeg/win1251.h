#pragma once
// WIN1251 bytes <-> Unicode code points. Every byte maps to one code point and back, so
// a text passes through unchanged even where it holds a byte WIN1251 leaves undefined.

#include <string>
#include <string_view>

namespace padeg {

std::u32string fromWin1251(std::string_view bytes);
// Code points outside WIN1251 become '?'; the declension rules never produce them.
std::string toWin1251(std::u32string_view text);

}  // namespace padeg
