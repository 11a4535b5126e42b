#pragma once
// A parsed expression written back as text of the language. The text parses
// into the same tree: operands that are themselves chains of operators stand
// in parentheses, numbers keep their kind (5 and 5.0), texts are quoted.
#include "expression.h"

namespace tav::script {

QString expressionText(const Node& node);

} // namespace tav::script
