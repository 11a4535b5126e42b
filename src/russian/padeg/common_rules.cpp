#include "common_rules.h"

namespace padeg {
namespace {

using enum Gender;

// After г, к, х and the hissing consonants -ы becomes -и; after the hissing consonants
// and ц an unstressed instrumental ending takes е instead of о.
constexpr Rule kNouns[] = {
    // Иван, Шевчук, бухгалтер
    {Masculine, U"[бвгдзклмнпрстфх]", {U"", U"а", U"у", U"", U"ом", U"е"}},
    // Иванович, Бабич, сторож
    {Masculine, U"[жшчщц]", {U"", U"а", U"у", U"", U"ем", U"е"}},
    // Игорь, председатель, секретарь
    {Masculine, U"ь", {U"ь", U"я", U"ю", U"ь", U"ем", U"е"}},
    // Любовь, Нинель
    {Feminine, U"ь", {U"ь", U"и", U"и", U"ь", U"ью", U"и"}},
    // Андрей, Николай, казначей
    {Masculine, U"й", {U"й", U"я", U"ю", U"й", U"ем", U"е"}},
    // Василий, Юрий
    {Masculine, U"ий", {U"ий", U"ия", U"ию", U"ий", U"ием", U"ии"}},
    // Анна, Никита, Сковорода, Ивановна, комиссия
    {Any, U"а", {U"а", U"ы", U"е", U"у", U"ой", U"е"}},
    {Any, U"[гкх]а", {U"а", U"и", U"е", U"у", U"ой", U"е"}},
    {Any, U"[жшчщ]а", {U"а", U"и", U"е", U"у", U"ей", U"е"}},
    {Any, U"ца", {U"а", U"ы", U"е", U"у", U"ей", U"е"}},
    // Таня, Дарья, Наталья, судья
    {Any, U"я", {U"я", U"и", U"е", U"ю", U"ей", U"е"}},
    // Мария, Берия, бухгалтерия
    {Any, U"ия", {U"ия", U"ии", U"ии", U"ию", U"ией", U"ии"}},
    // A vowel before the final -а marks a foreign name that does not decline: Гамсахурдиа, Галуа.
    {Any, U"[аеёиоуыэю]а", kUnchanged},
};

constexpr Rule kAdjectives[] = {
    // главный, старший, городской, последний
    {Masculine, U"ый", {U"ый", U"ого", U"ому", U"ый", U"ым", U"ом"}, true},
    {Masculine, U"[гкх]ий", {U"ий", U"ого", U"ому", U"ий", U"им", U"ом"}, true},
    {Masculine, U"[жшчщ]ий", {U"ий", U"его", U"ему", U"ий", U"им", U"ем"}, true},
    {Masculine, U"ний", {U"ий", U"его", U"ему", U"ий", U"им", U"ем"}, true},
    {Masculine, U"ой", {U"ой", U"ого", U"ому", U"ой", U"ым", U"ом"}, true},
    {Masculine, U"[гкхжшчщ]ой", {U"ой", U"ого", U"ому", U"ой", U"им", U"ом"}, true},
    // ревизионная, старшая, внутренняя
    {Feminine, U"ая", {U"ая", U"ой", U"ой", U"ую", U"ой", U"ой"}, true},
    {Feminine, U"[жшчщ]ая", {U"ая", U"ей", U"ей", U"ую", U"ей", U"ей"}, true},
    {Feminine, U"яя", {U"яя", U"ей", U"ей", U"юю", U"ей", U"ей"}, true},
    // конструкторское, общее, внутреннее
    {Neuter, U"ое", {U"ое", U"ого", U"ому", U"ое", U"ым", U"ом"}, true},
    {Neuter, U"[гкх]ое", {U"ое", U"ого", U"ому", U"ое", U"им", U"ом"}, true},
    {Neuter, U"ее", {U"ее", U"его", U"ему", U"ее", U"им", U"ем"}, true},
};

}  // namespace

const RuleTable kNounRules{kNouns};
const RuleTable kAdjectiveRules{kAdjectives};

}  // namespace padeg
