#include "names.h"

#include "common_rules.h"

#include <algorithm>
#include <optional>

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
    // Черных, Долгих
    {Any, U"[ыи]х", kUnchanged},
    // A woman's surname in -ь does not decline (Анна Гоголь); neither does one ending in a
    // consonant or -й, for which the noun rules have no feminine row.
    {Feminine, U"ь", kUnchanged},
};

// Where the stress decides against the ending rules. A stressed -ич takes -ом in the
// instrumental (Ильичом, Кузьмичом), in any part of the name.
constexpr Forms kStressedIchForms{U"", U"а", U"у", U"", U"ом", U"е"};
constexpr Rule kStressedIch[] = {
    {Masculine, U"^ильич", kStressedIchForms},
    {Masculine, U"^кузьмич", kStressedIchForms},
    {Masculine, U"^лукич", kStressedIchForms},
    {Masculine, U"^фомич", kStressedIchForms},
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

// First names with a fleeting vowel, a changing stem or a stressed ending.
struct IrregularName {
    std::u32string_view name;
    Forms forms;
};

constexpr IrregularName kIrregularFirstNames[] = {
    {U"павел", {U"павел", U"павла", U"павлу", U"павла", U"павлом", U"павле"}},
    {U"лев", {U"лев", U"льва", U"льву", U"льва", U"львом", U"льве"}},
    {U"пётр", {U"пётр", U"петра", U"петру", U"петра", U"петром", U"петре"}},
    {U"петр", {U"петр", U"петра", U"петру", U"петра", U"петром", U"петре"}},
    {U"илья", {U"илья", U"ильи", U"илье", U"илью", U"ильёй", U"илье"}},
};

struct GenderMark {
    std::u32string_view text;
    Gender gender;
};

// First names whose ending misleads: men's names in -а and -я (the short forms among
// them), women's names in -ь or a consonant, men's names in -ель, and names that both
// men and women bear (Gender::Any).
constexpr GenderMark kFirstNameGenders[] = {
    {U"никита", Masculine}, {U"илья", Masculine},    {U"лука", Masculine},
    {U"фома", Masculine},   {U"кузьма", Masculine},  {U"савва", Masculine},
    {U"данила", Masculine}, {U"гаврила", Masculine}, {U"иона", Masculine},
    {U"ваня", Masculine},   {U"вова", Masculine},    {U"петя", Masculine},
    {U"коля", Masculine},   {U"миша", Masculine},    {U"гриша", Masculine},
    {U"дима", Masculine},   {U"лёша", Masculine},    {U"алёша", Masculine},
    {U"паша", Masculine},   {U"серёжа", Masculine},  {U"юра", Masculine},
    {U"толя", Masculine},   {U"витя", Masculine},    {U"федя", Masculine},
    {U"боря", Masculine},   {U"костя", Masculine},   {U"стёпа", Masculine},
    {U"гоша", Masculine},   {U"вася", Masculine},    {U"лёня", Masculine},
    {U"митя", Masculine},   {U"яша", Masculine},     {U"рома", Masculine},
    {U"марсель", Masculine}, {U"даниэль", Masculine}, {U"рафаэль", Masculine},
    {U"любовь", Feminine},  {U"нинель", Feminine},   {U"адель", Feminine},
    {U"ассоль", Feminine},  {U"руфь", Feminine},     {U"юдифь", Feminine},
    {U"эсфирь", Feminine},  {U"рахиль", Feminine},   {U"кармен", Feminine},
    {U"айгуль", Feminine},  {U"асель", Feminine},    {U"гузель", Feminine},
    {U"саша", Any},         {U"женя", Any},          {U"валя", Any},
    {U"слава", Any},
};

// What the ending of a first name that is not listed suggests: -а and -я a woman,
// -ель and -гуль a woman (Асель, Айгуль), a name beginning with Гуль- a woman, any
// other consonant a man; another -ь (Игорь, Шамиль) says nothing.
constexpr GenderMark kFirstNameEndings[] = {
    {U"а", Feminine}, {U"я", Feminine}, {U"ель", Feminine}, {U"эль", Feminine},
    {U"гуль", Feminine},
};

// Patronymic endings: Иванович, Ильич; Ивановна, Сергеевна, Ильинична, Никитична.
constexpr GenderMark kPatronymicEndings[] = {
    {U"ич", Masculine}, {U"вна", Feminine}, {U"чна", Feminine},
};

// The closing word of a Turkic patronymic («Алирза оглы», «Алирза кызы»); the whole
// patronymic keeps its form in every case.
constexpr GenderMark kTurkicPatronymicWords[] = {
    {U"оглы", Masculine}, {U"улы", Masculine}, {U"кызы", Feminine}, {U"гызы", Feminine},
};

constexpr std::u32string_view kVowels = U"аеёиоуыэюя";

const IrregularName *findIrregularFirstName(std::u32string_view word)
{
    const auto found = std::ranges::find(kIrregularFirstNames, word, &IrregularName::name);
    return found == std::end(kIrregularFirstNames) ? nullptr : found;
}

Gender genderOfPatronymic(std::u32string_view word)
{
    for (const auto &[ending, gender] : kPatronymicEndings)
        if (word.ends_with(ending))
            return gender;
    return Any;
}

std::optional<Gender> genderOfTurkicWord(std::u32string_view word)
{
    for (const auto &[particle, gender] : kTurkicPatronymicWords)
        if (word == particle)
            return gender;
    return std::nullopt;
}

std::optional<Gender> listedGenderOfFirstName(std::u32string_view word)
{
    for (const auto &[name, gender] : kFirstNameGenders)
        if (word == name)
            return gender;
    return std::nullopt;
}

Gender genderOfFirstNameEnding(std::u32string_view word)
{
    if (word.size() < 2)
        return Any;  // an initial
    if (word.starts_with(U"гуль"))
        return Feminine;
    std::size_t longest = 0;
    Gender found = Any;
    for (const auto &[ending, gender] : kFirstNameEndings)
        if (word.ends_with(ending) && ending.size() > longest) {
            longest = ending.size();
            found = gender;
        }
    if (longest > 0)
        return found;
    const char32_t last = word.back();
    if (last >= U'а' && last <= U'я' && last != U'ь' && kVowels.find(last) == kVowels.npos)
        return Masculine;
    return Any;
}

Gender genderOfSurname(std::u32string_view word)
{
    if (findRule(word, {kForeignSurnames}, Any))
        return Any;  // a foreign surname tells nothing
    const Rule *rule = findRule(word, {kSurnames, kAdjectiveRules}, Any);
    return rule && rule->declines() ? rule->gender : Any;
}

// Which word is which, as indexes into the name's words.
struct Layout {
    std::optional<std::size_t> surname;
    std::optional<std::size_t> firstName;
    std::optional<std::size_t> patronymic;
    bool turkicPatronymic = false;  // the patronymic and the word after it stay as written
};

Layout layoutOf(const std::vector<std::u32string> &words)
{
    const std::size_t count = words.size();
    Layout layout;
    if (count >= 2 && genderOfTurkicWord(words.back())) {
        layout.patronymic = count - 2;
        layout.turkicPatronymic = true;
    } else if (count >= 3) {
        layout.patronymic = 2;
    } else if (count == 2 && genderOfPatronymic(words[1]) != Any) {
        layout.patronymic = 1;
    }
    const std::size_t before = layout.patronymic.value_or(count);
    if (before >= 2) {
        layout.surname = 0;
        layout.firstName = 1;
    } else if (before == 1) {
        const bool firstName = layout.patronymic || findIrregularFirstName(words[0]);
        (firstName ? layout.firstName : layout.surname) = 0;
    }
    return layout;
}

// The patronymic tells the gender; without one a listed first name does, then the
// surname's form (Петров, Петрова), and only then the first name's ending, which
// misleads for names that are not listed (Ваня, Айгуль).
Gender genderOf(const Layout &layout, const std::vector<std::u32string> &words)
{
    if (layout.turkicPatronymic)
        return *genderOfTurkicWord(words.back());
    const std::optional<Gender> listed =
        layout.firstName ? listedGenderOfFirstName(words[*layout.firstName]) : std::nullopt;
    for (const Gender gender :
         {layout.patronymic ? genderOfPatronymic(words[*layout.patronymic]) : Any, listed.value_or(Any),
          layout.surname ? genderOfSurname(words[*layout.surname]) : Any,
          layout.firstName && !listed ? genderOfFirstNameEnding(words[*layout.firstName]) : Any}) {
        if (gender != Any)
            return gender;
    }
    return Masculine;
}

std::u32string declineByRules(std::u32string_view word, std::initializer_list<RuleTable> tables,
                              Gender gender, Case grammaticalCase)
{
    if (word.size() < 2)
        return std::u32string(word);  // an initial
    const Rule *rule = findRule(toLower(word), tables, gender);
    return rule ? inflect(word, *rule, grammaticalCase, Animacy::Animate) : std::u32string(word);
}

std::u32string declineSurname(std::u32string_view word, Gender gender, Case grammaticalCase)
{
    return eachHyphenPart(word, [&](std::u32string_view part) {
        return declineByRules(part, {kForeignSurnames, kStressedIch, kSurnames, kAdjectiveRules, kNounRules}, gender,
                              grammaticalCase);
    });
}

std::u32string declineFirstName(std::u32string_view word, Gender gender, Case grammaticalCase)
{
    return eachHyphenPart(word, [&](std::u32string_view part) {
        if (const IrregularName *irregular = findIrregularFirstName(toLower(part)))
            return inLetterCaseOf(part, irregular->forms[static_cast<int>(grammaticalCase) - 1]);
        return declineByRules(part, {kStressedIch, kNounRules}, gender, grammaticalCase);
    });
}

}  // namespace

std::u32string declineFullName(std::u32string_view name, Case grammaticalCase)
{
    if (grammaticalCase == Case::Nominative)
        return std::u32string(name);
    Words text = Words::split(name);
    std::vector<std::u32string> lowerWords;
    std::ranges::transform(text.words, std::back_inserter(lowerWords),
                           [](const std::u32string &word) { return toLower(word); });
    const Layout layout = layoutOf(lowerWords);
    const Gender gender = genderOf(layout, lowerWords);
    auto &words = text.words;
    if (layout.surname)
        words[*layout.surname] = declineSurname(words[*layout.surname], gender, grammaticalCase);
    if (layout.firstName)
        words[*layout.firstName] = declineFirstName(words[*layout.firstName], gender, grammaticalCase);
    if (layout.patronymic && !layout.turkicPatronymic)
        words[*layout.patronymic] =
            declineByRules(words[*layout.patronymic], {kStressedIch, kNounRules}, gender, grammaticalCase);
    return text.join();
}

}  // namespace padeg
