#include "names.h"

#include "common_rules.h"
#include "name_rules.h"
#include "surnames.h"

#include <algorithm>
#include <optional>

namespace padeg {
namespace {

using enum Gender;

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

// First names whose ending misleads or says nothing. Men's names in -а and -я (the short
// forms among them), in -и, and in -ель.
constexpr std::u32string_view kMensNames[] = {
    U"никита", U"илья",   U"илия",    U"лука",     U"фома",   U"хома",    U"кузьма",  U"савва",
    U"сава",   U"данила", U"гаврила", U"вавила",   U"микола", U"мыкола",  U"иона",    U"фока",
    U"сила",   U"мина",   U"зосима",  U"ерёма",    U"емеля",  U"иеремия", U"захария", U"исайя",
    U"муса",   U"иса",    U"яхья",    U"мустафа",  U"хамза",  U"мирза",   U"шота",    U"гела",
    U"бека",   U"акира",  U"ваня",    U"вова",     U"петя",   U"коля",    U"миша",    U"гриша",
    U"дима",   U"лёша",   U"алёша",   U"паша",     U"серёжа", U"юра",     U"толя",    U"витя",
    U"федя",   U"боря",   U"костя",   U"стёпа",    U"гоша",   U"вася",    U"лёня",    U"митя",
    U"яша",    U"рома",   U"гена",    U"жора",     U"сева",   U"сеня",    U"сёма",    U"фима",
    U"лёва",   U"веня",   U"тима",    U"кеша",     U"тоша",   U"валера",  U"гера",    U"аркаша",
    U"андрюша", U"илюша", U"тимоша",  U"антоша",   U"али",    U"вали",    U"гали",    U"нури",
    U"фахри",  U"сабри",  U"шукри",   U"рамзи",    U"мехди",  U"хади",    U"гиви",    U"гоги",
    U"анри",   U"луи",    U"реми",    U"гарри",    U"генри",  U"джонни",  U"бобби",   U"билли",
    U"вилли",  U"томми",  U"джимми",  U"чарли",    U"тедди",  U"джерри",  U"ларри",   U"ронни",
    U"луиджи", U"джованни", U"марсель", U"даниэль", U"рафаэль",
};

// Women's names in -ь or a consonant, and in a vowel other than -а, -я and -и; none of
// the latter two kinds declines.
constexpr std::u32string_view kWomensNames[] = {
    U"любовь", U"нинель",  U"адель",   U"ассоль",  U"руфь",    U"юдифь",   U"эсфирь", U"рахиль",
    U"айгуль", U"асель",   U"гузель",  U"кармен",  U"ирэн",    U"элис",    U"жаклин", U"мэрилин",
    U"ингрид", U"астрид",  U"эдит",    U"юдит",    U"рут",     U"эстер",   U"агнес",  U"мадлен",
    U"элен",   U"вивьен",  U"долорес", U"мерседес", U"гульнар", U"нилуфар", U"ширин",  U"зейнаб",
    U"айгерим", U"кетеван", U"тинатин", U"нино",    U"марго",   U"софико",  U"тамрико", U"маико",
    U"шахло",  U"арзу",    U"клео",    U"николь",  U"наргиз",  U"нигяр",   U"нигар",  U"дильбар",
    U"гюльнар", U"мехрибан", U"севиль", U"айгюн",   U"гюнай",   U"айнур",
};

// Names that both men and women bear.
constexpr std::u32string_view kEitherNames[] = {U"саша", U"женя", U"валя", U"слава", U"шура", U"мишель"};

// What the ending of a first name that is not listed suggests: -а and -я a woman, -и a
// woman (Этери, Натали, Мэри: foreign men's names in -и are few and listed), -ель and
// -гуль a woman (Асель, Айгуль), a name beginning with Гуль- a woman, any other consonant
// a man; another -ь (Игорь, Шамиль) and another vowel (Отто, Нико, Рене) say nothing.
constexpr GenderMark kFirstNameEndings[] = {
    {U"а", Feminine},   {U"я", Feminine},   {U"и", Feminine},
    {U"ель", Feminine}, {U"эль", Feminine}, {U"гуль", Feminine},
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
    const auto listed = [word](const auto &names) { return std::ranges::find(names, word) != std::end(names); };
    if (listed(kMensNames))
        return Masculine;
    if (listed(kWomensNames))
        return Feminine;
    if (listed(kEitherNames))
        return Any;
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

std::u32string declineFirstName(std::u32string_view word, Gender gender, Case grammaticalCase)
{
    return eachHyphenPart(word, [&](std::u32string_view part) {
        if (const IrregularName *irregular = findIrregularFirstName(toLower(part)))
            return inLetterCaseOf(part, irregular->forms[static_cast<int>(grammaticalCase) - 1]);
        return declineByRules(part, {kStressedIchRules, kNounRules}, gender, grammaticalCase);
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
            declineByRules(words[*layout.patronymic], {kStressedIchRules, kNounRules}, gender, grammaticalCase);
    return text.join();
}

}  // namespace padeg
