/*
 * Matches ending patterns against the end of a word, picks the longest matching rule across
 * tables, and rewrites the word's ending into a case while keeping its letter case. It also
 * declines hyphenated words part by part, and cuts text into words and gaps and joins it back.
 * findRule and inflect work as a pair. findRule returns a pointer into a caller's table. inflect
 * cuts forms[0].size() letters off the word and appends the wanted case's ending, so the rule's
 * nominative ending must be a tail of the word. The letter tests know only Cyrillic and Latin
 * letters.
 */
#include "rules.h"

#include <algorithm>

namespace padeg {
namespace {

// Lower-case vowels only, as findRule is given words in lower case.
constexpr std::u32string_view kVowels = U"аеёиоуыэюя";

bool isSpace(char32_t c)
{
    // The no-break space counts as white space, so Words::split also cuts at it.
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}

bool isUpper(char32_t c)
{
    // Ё lies outside the А..Я block and is tested on its own.
    return (c >= U'А' && c <= U'Я') || c == U'Ё' || (c >= U'A' && c <= U'Z');
}

bool isLower(char32_t c)
{
    return (c >= U'а' && c <= U'я') || c == U'ё' || (c >= U'a' && c <= U'z');
}

char32_t lower(char32_t c)
{
    if (c == U'Ё')
        return U'ё';
    // Both alphabets have small letters 0x20 above their capitals, for example Б (U+0411) to б
    // (U+0431); Ё is handled above because it breaks that layout.
    return isUpper(c) ? c + (c >= U'А' ? U'а' - U'А' : U'a' - U'A') : c;
}

char32_t upper(char32_t c)
{
    if (c == U'ё')
        return U'Ё';
    return isLower(c) ? c - (c >= U'а' ? U'а' - U'А' : U'a' - U'A') : c;
}

std::u32string toUpper(std::u32string_view text)
{
    std::u32string result(text);
    std::ranges::transform(result, result.begin(), upper);
    return result;
}

// Written all in capitals: at least two letters and no small ones («ИВАНОВ», not «И.»).
bool isAllCapitals(std::u32string_view word)
{
    // At least two capitals are required, so a single initial such as «И.» keeps its letter case
    // instead of being treated as all capitals.
    return std::ranges::count_if(word, isUpper) >= 2 && std::ranges::none_of(word, isLower);
}

bool hasVowel(std::u32string_view text)
{
    return text.find_first_of(kVowels) != std::u32string_view::npos;
}

// How many letters of the word's end the pattern covers; 0 when it does not match.
std::size_t matchedLength(std::u32string_view word, std::u32string_view pattern)
{
    // A leading ^ only marks a whole-word match and is not a letter to compare.
    const bool wholeWord = pattern.starts_with(U'^');
    if (wholeWord)
        pattern.remove_prefix(1);
    std::size_t letters = 0;
    while (!pattern.empty()) {
        // The pattern is read from its end; without brackets, each step takes one letter.
        std::u32string_view allowed = pattern.substr(pattern.size() - 1);
        if (pattern.back() == U']') {
            const std::size_t open = pattern.rfind(U'[');
            // A bracketed set is one letter position; for "[гкх]а" on «ольга», step one matches а,
            // step two takes the set «гкх» and finds г, giving 2.
            allowed = pattern.substr(open + 1, pattern.size() - open - 2);
            pattern.remove_suffix(pattern.size() - open);
        } else {
            pattern.remove_suffix(1);
        }
        // A pattern longer than the word fails here instead of reading before the word's start.
        if (letters == word.size() || allowed.find(word[word.size() - 1 - letters]) == allowed.npos)
            return 0;
        ++letters;
    }
    // With ^, the match must cover the word: "^дюма" on «прадюма» covers 4 of 7 letters and gives
    // 0.
    return wholeWord && letters != word.size() ? 0 : letters;
}

bool genderFits(Gender ruleGender, Gender wanted)
{
    // Gender::Any on either side fits everything.
    return wanted == Gender::Any || ruleGender == Gender::Any || ruleGender == wanted;
}

}  // namespace

const Rule *findRule(std::u32string_view word, std::initializer_list<RuleTable> tables,
                     Gender gender)
{
    const Rule *best = nullptr;
    std::size_t bestLength = 0;
    for (const RuleTable table : tables) {
        for (const Rule &rule : table) {
            if (!genderFits(rule.gender, gender))
                continue;
            const std::size_t length = matchedLength(word, rule.pattern);
            // Starting from 0 and skipping equal lengths means unmatched rules are never taken and
            // the earlier rule wins a tie.
            if (length <= bestLength)
                continue;
            // The stem is what is left once the nominative ending is cut off.
            const std::u32string_view stem = word.substr(0, word.size() - rule.forms[0].size());
            if (rule.stemNeedsVowel && !hasVowel(stem))
                continue;
            best = &rule;
            bestLength = length;
        }
    }
    return best;
}

std::u32string inflect(std::u32string_view word, const Rule &rule, Case grammaticalCase,
                       Animacy animacy)
{
    // The swap depends on the rule's gender, so a rule of Gender::Any keeps its accusative ending.
    if (grammaticalCase == Case::Accusative && animacy == Animacy::Animate
        && rule.gender == Gender::Masculine)
        grammaticalCase = Case::Genitive;
    // Case numbers start at 1, so Genitive (2) reads forms[1].
    const std::u32string_view ending = rule.forms[static_cast<int>(grammaticalCase) - 1];
    std::u32string result(word.substr(0, word.size() - rule.forms[0].size()));
    // «ИВАНОВ» with genitive ending «а» gives «ИВАНОВА».
    result += isAllCapitals(word) ? toUpper(ending) : std::u32string(ending);
    // When the stem is empty the ending supplies the first letter, so it is raised to match a
    // capitalised word.
    if (!result.empty() && isUpper(word.front()))
        result.front() = upper(result.front());
    return result;
}

std::u32string inLetterCaseOf(std::u32string_view model, std::u32string_view form)
{
    // Same two-capital test as inflect, so a one-letter model never makes the form all capitals.
    if (isAllCapitals(model))
        return toUpper(form);
    std::u32string result(form);
    if (!model.empty() && !result.empty() && isUpper(model.front()))
        result.front() = upper(result.front());
    return result;
}

std::u32string toLower(std::u32string_view text)
{
    std::u32string result(text);
    std::ranges::transform(result, result.begin(), lower);
    return result;
}

bool startsWithLetter(std::u32string_view word)
{
    // Only Cyrillic and Latin letters count; digits and punctuation give false.
    return !word.empty() && (isUpper(word.front()) || isLower(word.front()));
}

std::u32string eachHyphenPart(std::u32string_view word,
                              const std::function<std::u32string(std::u32string_view)> &decline)
{
    std::u32string result;
    for (std::size_t start = 0;;) {
        // For the last part hyphen is npos, and substr clamps the length to the end of the word.
        const std::size_t hyphen = word.find(U'-', start);
        // «Петров-Водкин» becomes decline(«Петров») + "-" + decline(«Водкин»); a doubled hyphen
        // passes an empty part.
        result += decline(word.substr(start, hyphen - start));
        if (hyphen == word.npos)
            return result;
        result += U'-';
        start = hyphen + 1;
    }
}

Words Words::split(std::u32string_view text)
{
    Words result;
    std::size_t position = 0;
    while (true) {
        const std::size_t wordStart =
            std::find_if_not(text.begin() + position, text.end(), isSpace) - text.begin();
        // A gap is added before each word and once more at the end, so gaps always has one more
        // entry than words; empty text gives one empty gap and no words.
        result.gaps.emplace_back(text.substr(position, wordStart - position));
        if (wordStart == text.size())
            return result;
        // The word runs up to the next white space or the end of the text.
        position = std::find_if(text.begin() + wordStart, text.end(), isSpace) - text.begin();
        result.words.emplace_back(text.substr(wordStart, position - wordStart));
    }
}

std::u32string Words::join() const
{
    std::u32string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += gaps[i] + words[i];
    // The trailing gap is appended after the loop, which relies on split having made gaps one
    // longer than words.
    return text + gaps.back();
}

}  // namespace padeg
