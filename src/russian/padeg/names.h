#pragma once
// Declension of a person's full name: surname, first name and patronymic.

#include "rules.h"

namespace padeg {

// The name in the case. The parts are, in order, surname, first name and patronymic; two
// parts are a first name and a patronymic when the second is one, else a surname and a
// first name; a single part is a surname, unless it is a first name with a changing stem
// («Павел»). The person's gender comes from the patronymic,
// else from the first name, else from the surname. Initials and any further words stay
// as they are.
std::u32string declineFullName(std::u32string_view name, Case grammaticalCase);

}  // namespace padeg
