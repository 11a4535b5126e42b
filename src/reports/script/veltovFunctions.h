#pragma once
// The program's own script functions, under the category "Функции Вельтова":
// amounts and numbers in words, zero-padded numbers, a period in years and
// months, and names, posts and department names in a grammatical case.
#include "functionRegistry.h"

#include <QDate>

namespace tav::script {

class TFunctions final : public FunctionModule {
public:
    // Declares the seven functions to the script, all bound to CallMethod.
    explicit TFunctions(FunctionRegistry& script);

    // Runs the function `methodName` (upper case) with the call's arguments;
    // a name that is none of the seven gives an empty value. Errors of the
    // routines pass through unchanged.
    static QVariant CallMethod(const QString& methodName, const QVariantList& params);

    static const QString category;

    // The day Srok counts to; today unless a test fixes it.
    static void setToday(const QDate& day);
};

} // namespace tav::script
