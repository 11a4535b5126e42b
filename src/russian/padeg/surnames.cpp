#include "surnames.h"

#include "common_rules.h"
#include "name_rules.h"

#include <algorithm>

namespace padeg {
namespace {

using enum Gender;

// Surname endings, tried before the adjective and noun rules that the rest of the
// surnames follow (Шевчук, Гоголь, Сковорода, Толстой, Достоевский, Толстая).
constexpr Rule kSurnames[] = {
    // Иванов, Королёв, Пушкин
    {Masculine, U"[оеё]в", {U"", U"а", U"у", U"", U"ым", U"е"}},
    {Masculine, U"[ыи]н", {U"", U"а", U"у", U"", U"ым", U"е"}},
    // Иванова, Королёва, Пушкина
    {Feminine, U"[оеё]ва", {U"а", U"ой", U"ой", U"у", U"ой", U"ой"}},
    {Feminine, U"[ыи]на", {U"а", U"ой", U"ой", U"у", U"ой", U"ой"}},
    // Черных, Седых, Долгих, Рыжих, Синих, Верхних, Лисьих: adjectives in the genitive
    // plural, which end in -их only after г, к, х, a hissing consonant, ь, or the soft н
    // of -ний (after a consonant, и or й). After anything else -их is foreign (Дитрих,
    // Ульрих, Фрейндлих, Кених, Czech -ржих) and declines as a noun.
    {Any, U"ых", kUnchanged},
    {Any, U"[гкхшчщь]их", kUnchanged},
    {Any, U"[аеёиоуыэюя]жих", kUnchanged},
    {Any, U"[бвгджзйклмнпрстфхцчшщьи]них", kUnchanged},
    // A woman's surname in -ь does not decline (Анна Гоголь); neither does one ending in a
    // consonant or -й, for which the noun rules have no feminine row.
    {Feminine, U"ь", kUnchanged},
};

// Foreign surnames: a stressed final vowel does not decline (Дюма, Дега, Золя), and -ин
// declines as a noun, not as a Russian possessive (Дарвином, not Дарвиным).
constexpr Forms kNounInForms{U"", U"а", U"у", U"", U"ом", U"е"};
constexpr Rule kForeignSurnames[] = {
    {Any, U"^дюма", kUnchanged},             {Any, U"^дега", kUnchanged},
    {Any, U"^тома", kUnchanged},             {Any, U"^петипа", kUnchanged},
    {Any, U"^золя", kUnchanged},             {Any, U"^делакруа", kUnchanged},
    {Masculine, U"^дарвин", kNounInForms},   {Masculine, U"^чаплин", kNounInForms},
    {Masculine, U"^франклин", kNounInForms}, {Masculine, U"^гершвин", kNounInForms},
    {Masculine, U"^кельвин", kNounInForms},  {Masculine, U"^болдуин", kNounInForms},
    {Masculine, U"^гудвин", kNounInForms},   {Masculine, U"^ирвин", kNounInForms},
    {Masculine, U"^мартин", kNounInForms},   {Masculine, U"^берлин", kNounInForms},
};

// Words that open a compound surname without being surnames of their own and so keep
// their form (Кара-Мурза, Мелик-Пашаев, Демут-Малиновский, Абдул-Хамид); the one-syllable
// ones ending in a hard consonant (Тер-, Сен-, Мак-, Ибн-, Бонч-) are found by their shape,
// and those ending in a vowel (Абу-, Де-) do not decline anyway.
constexpr std::u32string_view kSurnamePrefixes[] = {
    U"кара", U"мелик", U"мирза", U"демут", U"абдул", U"аль", U"эль",
};

// Words for "son" or "descendant" that close a compound surname; the whole surname
// keeps its form (Турсун-заде, Мамед-оглы).
constexpr std::u32string_view kClosingWords[] = {
    U"оглы", U"оглу", U"улы", U"кызы", U"гызы", U"заде", U"зода",
};

constexpr std::u32string_view kVowels = U"аеёиоуыэюя";

bool closedByDescentWord(std::u32string_view lowerWord)
{
    const std::size_t hyphen = lowerWord.rfind(U'-');
    return hyphen != lowerWord.npos
           && std::ranges::find(kClosingWords, lowerWord.substr(hyphen + 1)) != std::end(kClosingWords);
}

// A part before the last of a compound surname declines only when it is a surname of its
// own (Петрова-Водкина, Гоголя-Яновского), not when it is a listed prefix or a word of
// one syllable ending in a hard consonant without a surname's suffix (Бонч-Бруевича,
// Семёнова-Тян-Шанского, Тер-Петросяна).
bool isSurnameOfItsOwn(std::u32string_view lowerPart)
{
    if (std::ranges::find(kSurnamePrefixes, lowerPart) != std::end(kSurnamePrefixes))
        return false;
    const auto isVowel = [](char32_t c) { return kVowels.find(c) != kVowels.npos; };
    const char32_t last = lowerPart.empty() ? U'\0' : lowerPart.back();
    const bool hardConsonantEnd = last >= U'а' && last <= U'я' && !isVowel(last) && last != U'ь' && last != U'й';
    return std::ranges::count_if(lowerPart, isVowel) != 1 || !hardConsonantEnd
           || findRule(lowerPart, {kSurnames}, Any);
}

// Calls `visit` with the offset of each part of the surname, the part, and whether it declines.
template <typename Visit>
void forEachPart(std::u32string_view lowerWord, Visit visit)
{
    const bool closed = closedByDescentWord(lowerWord);
    for (std::size_t start = 0;;) {
        const std::size_t hyphen = lowerWord.find(U'-', start);
        const std::u32string_view part = lowerWord.substr(start, hyphen - start);
        const bool isLast = hyphen == lowerWord.npos;
        visit(start, part, !closed && (isLast || isSurnameOfItsOwn(part)));
        if (isLast)
            return;
        start = hyphen + 1;
    }
}

Gender genderOfPart(std::u32string_view lowerPart)
{
    if (findRule(lowerPart, {kForeignSurnames}, Any))
        return Any;  // a foreign surname tells nothing
    const Rule *rule = findRule(lowerPart, {kSurnames, kAdjectiveRules}, Any);
    return rule && rule->declines() ? rule->gender : Any;
}

}  // namespace

Gender genderOfSurname(std::u32string_view lowerWord)
{
    Gender found = Any;
    bool disagree = false;
    forEachPart(lowerWord, [&](std::size_t, std::u32string_view part, bool declines) {
        const Gender gender = declines ? genderOfPart(part) : Any;
        if (gender == Any)
            return;
        disagree = disagree || (found != Any && found != gender);
        found = gender;
    });
    return disagree ? Any : found;
}

std::u32string declineSurname(std::u32string_view word, Gender gender, Case grammaticalCase)
{
    std::u32string result;
    forEachPart(toLower(word), [&](std::size_t offset, std::u32string_view lowerPart, bool declines) {
        const std::u32string_view part = word.substr(offset, lowerPart.size());
        if (offset > 0)
            result += U'-';
        result += declines ? declineByRules(part,
                                            {kForeignSurnames, kStressedIchRules, kSurnames,
                                             kAdjectiveRules, kNounRules},
                                            gender, grammaticalCase)
                           : std::u32string(part);
    });
    return result;
}

}  // namespace padeg
