/*
 * Registers seven script functions from a table of Pascal declarations and sends each call, by its
 * upper-cased name, to the wording and declension routines. The constructor takes each name from
 * its declaration, so the table and the names tested in CallMethod have to agree. setToday fixes
 * the day that Srok counts to. An invalid date, the initial state, means the current date.
 */
#include "veltovFunctions.h"

#include "padegFIO.h"
#include "scriptOperators.h"
#include "scriptValue.h"
#include "wording.h"

namespace tav::script {

namespace {

// Starts invalid, which CallMethod takes as the current date.
QDate fixedToday;

struct Declared {
    const char* declaration;
    const char* description;
};

// In the order they are registered.
const Declared declarations[] = {
    {"function MoneyToStr(d: double):string", "Форматирует денежную сумму прописью"},
    {"function IntegerInWords(N: integer; Female: boolean): string;", "Форматирует целое число прописью с учетом рода"},
    {"function OddDigits(N: LongInt):string",
     "Форматирует длинное целое число четным количеством символов длиной не менее 4"},
    {"function FIOPadeg(FIO: string; nPadeg: LongInt):string", "Преобразует ФИО в нужный падеж"},
    {"function PostPadeg(post: string; nPadeg: LongInt):string", "Склоняет должность в нужный падеж"},
    {"function Srok(aDate: TDate):string", "Вычисляет срок в годах и месяцах"},
    {"function OfficePadeg(office: string; nPadeg: LongInt):string", "Название подразделения в падеже"},
};

// Takes the word after the first space up to '(': function MoneyToStr(d: double):string gives
// MoneyToStr.
QString methodName(const char* declaration) {
    return QString::fromLatin1(declaration).section(u' ', 1).section(u'(', 0, 0).trimmed();
}

} // namespace

const QString TFunctions::category = QStringLiteral("Функции Вельтова");

void TFunctions::setToday(const QDate& day) { fixedToday = day; }

TFunctions::TFunctions(FunctionRegistry& script) {
    for (const Declared& d : declarations) {
        const QString upper = methodName(d.declaration).toUpper();
        script.addMethod(QString::fromUtf8(d.declaration),
                         [upper](const QVariantList& params) { return CallMethod(upper, params); }, category,
                         QString::fromUtf8(d.description));
    }
}

QVariant TFunctions::CallMethod(const QString& methodName, const QVariantList& params) {
    if (methodName == QLatin1String("MONEYTOSTR")) return MoneyInWords(toDouble(params.value(0)));
    if (methodName == QLatin1String("INTEGERINWORDS"))
        return NumberInWords(toInt32(params.value(0)), toBool(params.value(1)));
    if (methodName == QLatin1String("ODDDIGITS")) return EvenDigits(toInt64(params.value(0)));
    if (methodName == QLatin1String("FIOPADEG")) return DeclineFIO(toText(params.value(0)), toInt32(params.value(1)));
    if (methodName == QLatin1String("SROK")) {
        const QDate today = fixedToday.isValid() ? fixedToday : QDate::currentDate();
        // checkedDate runs first, so a date outside years 1 to 9999, or a text that is not a date,
        // throws before PeriodInWords.
        return PeriodInWords(checkedDate(toDateTime(params.value(0))), today.startOfDay());
    }
    if (methodName == QLatin1String("POSTPADEG"))
        return DeclineAppointment(toText(params.value(0)), toInt32(params.value(1)));
    if (methodName == QLatin1String("OFFICEPADEG"))
        return DeclineOffice(toText(params.value(0)), toInt32(params.value(1)));
    return {};
}

} // namespace tav::script
