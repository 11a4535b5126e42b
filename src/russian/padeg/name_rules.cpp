/*
 * Declines one word of a person's name by rule tables, and supplies the table for the stressed
 * -ич. The lowercased word only selects the rule; inflect then works on the word as written, so
 * its letter case is kept.
 */
#include "name_rules.h"

namespace padeg {
namespace {

using enum Gender;

// Where the stress decides against the ending rules.
constexpr Forms kStressedIchForms{U"", U"а", U"у", U"", U"ом", U"е"};
// Without these, the hissing-consonant noun rule would give the instrumental -ем instead of -ом.
constexpr Rule kStressedIch[] = {
    {Masculine, U"^ильич", kStressedIchForms},
    {Masculine, U"^кузьмич", kStressedIchForms},
    {Masculine, U"^лукич", kStressedIchForms},
    {Masculine, U"^фомич", kStressedIchForms},
};

}  // namespace

const RuleTable kStressedIchRules{kStressedIch};

std::u32string declineByRules(std::u32string_view word, std::initializer_list<RuleTable> tables,
                              Gender gender, Case grammaticalCase)
{
    if (word.size() < 2)
        return std::u32string(word);  // an initial
    const Rule *rule = findRule(toLower(word), tables, gender);
    return rule ? inflect(word, *rule, grammaticalCase, Animacy::Animate) : std::u32string(word);
}

}  // namespace padeg
