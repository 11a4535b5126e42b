#pragma once
// Surnames: the gender that their form shows and their declension, hyphenated ones
// part by part.

#include "rules.h"

namespace padeg {

// The gender that a surname (in lower case) shows by its form (Петров, Петрова,
// Толстой, Толстая); Gender::Any when it shows none, or when the parts of a double
// surname disagree («Новикова-Прибой», where the first name has to decide).
Gender genderOfSurname(std::u32string_view lowerWord);

// The surname in the case for a person of the gender.
std::u32string declineSurname(std::u32string_view word, Gender gender, Case grammaticalCase);

}  // namespace padeg
