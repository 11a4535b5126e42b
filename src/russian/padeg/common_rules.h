#pragma once
// Declension tables shared by names and by posts and department names.

#include "rules.h"

namespace padeg {

// Nouns of the kinds that persons' names take: masculine words ending in a consonant,
// -ь, -й, -ий; feminine words in -ь; words of either gender in -а, -я, -ия.
extern const RuleTable kNounRules;

// Adjectives in the singular: masculine -ый, -ий, -ой; feminine -ая, -яя; neuter -ое, -ее.
extern const RuleTable kAdjectiveRules;

}  // namespace padeg
