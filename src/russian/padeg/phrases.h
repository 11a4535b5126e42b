#pragma once
// Declension of posts and department names: a head noun, the adjectives before it that
// agree with it, and dependent words after it that keep their form
// («заместитель начальника отдела кадров», «ревизионная комиссия»).

#include "rules.h"

namespace padeg {

// A post names a person, so a masculine post's accusative is its genitive.
std::u32string declinePost(std::u32string_view post, Case grammaticalCase);
std::u32string declineOffice(std::u32string_view office, Case grammaticalCase);

}  // namespace padeg
