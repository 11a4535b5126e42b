#pragma once
// The ending rules that every declension table is made of, and the word handling they
// share: matching a rule, putting a word into a case, keeping the word's letter case,
// cutting a text into words.

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace padeg {

// Case numbers as callers pass them.
enum class Case { Nominative = 1, Genitive, Dative, Accusative, Instrumental, Prepositional };

enum class Gender { Masculine, Feminine, Neuter, Any };

// Persons and posts are animate: a masculine word's accusative is its genitive
// («назначить главного бухгалтера»); departments are not («перевести в отдел кадров»).
enum class Animacy { Animate, Inanimate };

// An ending in the six cases, nominative first; the accusative is written as for a thing.
using Forms = std::array<std::u32string_view, 6>;

// All forms empty: the word does not decline.
inline constexpr Forms kUnchanged{};

// A word (in lower case) ending with `pattern` declines by replacing its nominative ending
// forms[0], the tail of the pattern, with the ending of the wanted case. A pattern letter
// may be a set in brackets: "[гкх]а" matches «Ольга» and «Лука». A pattern that begins
// with "^" matches the whole word only: "^дюма" matches «Дюма», not «Прадюма».
struct Rule {
    Gender gender;
    std::u32string_view pattern;
    Forms forms;
    // Adjectival endings and fleeting vowels need a vowel in the stem before the ending,
    // so that «Толстой» declines as an adjective and «Цой» as a noun.
    bool stemNeedsVowel = false;

    bool declines() const { return forms != kUnchanged; }
};

using RuleTable = std::span<const Rule>;

// The rule with the longest pattern that matches the word, the earlier one on a tie;
// tables listed first win ties. Only rules of the given gender or of Gender::Any count,
// unless the gender asked for is Gender::Any. Null when none matches.
const Rule *findRule(std::u32string_view word, std::initializer_list<RuleTable> tables,
                     Gender gender);

// The word in the case by the rule, with the stem as written and the ending in capitals
// when the whole word is written in capitals; a word that is all ending («Ия») keeps
// its capital letter.
std::u32string inflect(std::u32string_view word, const Rule &rule, Case grammaticalCase,
                       Animacy animacy);

// A word form from a table (in lower case) written in the letter case of `model`:
// all capitals, a capital first letter, or lower case.
std::u32string inLetterCaseOf(std::u32string_view model, std::u32string_view form);

std::u32string toLower(std::u32string_view text);
bool startsWithLetter(std::u32string_view word);

// Declines each part of a hyphenated word («Петров-Водкин», «бухгалтер-кассир»).
std::u32string eachHyphenPart(std::u32string_view word,
                              const std::function<std::u32string(std::u32string_view)> &decline);

// A text cut into words at white space; the spaces are kept so the text is rebuilt exactly.
struct Words {
    std::vector<std::u32string> words;
    std::vector<std::u32string> gaps;  // gaps[i] comes before words[i]; the last one trails

    static Words split(std::u32string_view text);
    std::u32string join() const;
};

}  // namespace padeg
