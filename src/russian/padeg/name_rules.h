#pragma once
// What the parts of a person's name share: the stressed -ич and the declension of one
// word by rule tables.

#include "rules.h"

namespace padeg {

// A stressed -ич takes -ом in the instrumental (Ильичом, Кузьмичом), in any part of the name.
extern const RuleTable kStressedIchRules;

// The word in the case by the best rule of the tables for the gender, as a person (animate);
// an initial, or a word that no rule fits, stays as it is.
std::u32string declineByRules(std::u32string_view word, std::initializer_list<RuleTable> tables,
                              Gender gender, Case grammaticalCase);

}  // namespace padeg
