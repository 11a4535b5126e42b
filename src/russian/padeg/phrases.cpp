#include "phrases.h"

#include "common_rules.h"

#include <algorithm>

namespace padeg {
namespace {

using enum Gender;

// Nouns that names do not take, tried before the shared noun rules.
constexpr Rule kCommonNouns[] = {
    // правление, собрание, объединение
    {Neuter, U"ие", {U"ие", U"ия", U"ию", U"ие", U"ием", U"ии"}},
    // агентство, общество
    {Neuter, U"о", {U"о", U"а", U"у", U"о", U"ом", U"е"}},
    // поле, училище
    {Neuter, U"е", {U"е", U"я", U"ю", U"е", U"ем", U"е"}},
    {Neuter, U"[жшчщц]е", {U"е", U"а", U"у", U"е", U"ем", U"е"}},
    // часть, область, ответственность
    {Feminine, U"сть", {U"ь", U"и", U"и", U"ь", U"ью", U"и"}},
    // врач, ткач: a stressed ending
    {Masculine, U"ач", {U"", U"а", U"у", U"", U"ом", U"е"}},
    // Fleeting vowels: продавец, кузнец; участок.
    {Masculine, U"ец", {U"ец", U"ца", U"цу", U"ец", U"цом", U"це"}, true},
    {Masculine, U"участок", {U"ок", U"ка", U"ку", U"ок", U"ком", U"ке"}},
    // Borrowed nouns that do not decline.
    {Neuter, U"бюро", kUnchanged},
    {Neuter, U"депо", kUnchanged},
    {Neuter, U"кафе", kUnchanged},
    {Neuter, U"ателье", kUnchanged},
    {Neuter, U"метро", kUnchanged},
};

// Adjectives and participles that serve as the head noun themselves and take dependent
// words after them: «заведующий складом», «исполняющий обязанности председателя»,
// «приёмная председателя».
constexpr std::u32string_view kNounLikeAdjectives[] = {
    U"заведующий",     U"заведующая",     U"управляющий",   U"управляющая",
    U"исполняющий",    U"исполняющая",    U"уполномоченный", U"уполномоченная",
    U"приёмная",       U"приемная",       U"мастерская",     U"диспетчерская",
};

bool isNounLikeAdjective(std::u32string_view lowerWord)
{
    return std::ranges::find(kNounLikeAdjectives, lowerWord) != std::end(kNounLikeAdjectives);
}

// Adverbs that open a post or a department name and stay as they are:
// «временно исполняющий обязанности председателя», «постоянно действующая комиссия».
constexpr std::u32string_view kOpeningAdverbs[] = {U"временно", U"постоянно"};

bool isOpeningAdverb(std::u32string_view lowerWord)
{
    return std::ranges::find(kOpeningAdverbs, lowerWord) != std::end(kOpeningAdverbs);
}

// The adjective rule of a word; of the last part in a hyphenated one («финансово-хозяйственный»).
const Rule *adjectiveRule(std::u32string_view lowerWord)
{
    return findRule(lowerWord.substr(lowerWord.rfind(U'-') + 1), {kAdjectiveRules}, Any);
}

std::u32string declineAdjective(std::u32string_view word, const Rule &rule, Case grammaticalCase,
                                Animacy animacy)
{
    const std::size_t lastPart = word.rfind(U'-') + 1;
    return std::u32string(word.substr(0, lastPart))
        + inflect(word.substr(lastPart), rule, grammaticalCase, animacy);
}

// A noun, every part of a hyphenated one («бухгалтер-кассир»). Its gender follows the
// adjectives before it where the ending alone leaves it open («учебная часть»).
std::u32string declineNoun(std::u32string_view word, Gender agreement, Case grammaticalCase,
                           Animacy animacy)
{
    return eachHyphenPart(word, [&](std::u32string_view part) {
        const std::u32string lower = toLower(part);
        const Rule *rule = findRule(lower, {kCommonNouns, kNounRules}, agreement);
        if (!rule)
            rule = findRule(lower, {kCommonNouns, kNounRules}, Any);
        return rule ? inflect(part, *rule, grammaticalCase, animacy) : std::u32string(part);
    });
}

std::u32string declinePhrase(std::u32string_view phrase, Case grammaticalCase, Animacy animacy)
{
    if (grammaticalCase == Case::Nominative)
        return std::u32string(phrase);
    Words text = Words::split(phrase);
    auto &words = text.words;

    std::size_t first = 0;
    while (first < words.size() && isOpeningAdverb(toLower(words[first])))
        ++first;

    // The adjectives that open the phrase agree with the head noun that follows them,
    // unless one of them is itself the head.
    std::vector<const Rule *> adjectives;
    bool adjectiveIsHead = false;
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::u32string lower = toLower(words[i]);
        const Rule *rule = adjectiveRule(lower);
        if (!rule)
            break;
        adjectives.push_back(rule);
        adjectiveIsHead = isNounLikeAdjective(lower);
        if (adjectiveIsHead)
            break;
    }
    for (std::size_t i = 0; i < adjectives.size(); ++i)
        words[first + i] = declineAdjective(words[first + i], *adjectives[i], grammaticalCase, animacy);

    // A number or a quoted name after the adjectives is no noun («столовая №1»).
    const std::size_t head = first + adjectives.size();
    if (!adjectiveIsHead && head < words.size() && startsWithLetter(words[head])) {
        const Gender agreement = adjectives.empty() ? Any : adjectives.back()->gender;
        words[head] = declineNoun(words[head], agreement, grammaticalCase, animacy);
    }
    return text.join();
}

}  // namespace

std::u32string declinePost(std::u32string_view post, Case grammaticalCase)
{
    return declinePhrase(post, grammaticalCase, Animacy::Animate);
}

std::u32string declineOffice(std::u32string_view office, Case grammaticalCase)
{
    return declinePhrase(office, grammaticalCase, Animacy::Inanimate);
}

}  // namespace padeg
