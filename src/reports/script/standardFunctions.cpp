// The report language's own functions: texts, numbers, dates, a condition and
// the aggregates that report runs compute over their data bands.
#include "functionRegistry.h"
#include "scriptOperators.h"
#include "scriptValue.h"
#include "valueFormat.h"

#include <QDateTime>

#include <cmath>

namespace tav::script {

namespace {

// The category names that the registrations below pass, one per function, to group the functions.
const QString texts = QStringLiteral("Строковые");
const QString numbers = QStringLiteral("Математические");
const QString dates = QStringLiteral("Дата и время");
const QString conversions = QStringLiteral("Преобразования");
const QString other = QStringLiteral("Прочие");
const QString totals = QStringLiteral("Агрегатные");

// Keeps the result a double QVariant, so StrToFloat('2') gives 2.0 and not an integer.
QVariant fromDouble(double d) { return d; }

QString formatFloat(const QString& format, const QVariant& value) {
    return ValueFormat(FieldKind::Number, format).text(toDouble(value));
}

QString formatDateTime(const QString& format, const QVariant& value) {
    // ValueFormat::qtDateFormat turns the script's pattern into Qt's, and the default locale
    // renders it, so month names follow that locale.
    return QLocale().toString(toDateTime(value), ValueFormat::qtDateFormat(format));
}

void addTexts(FunctionRegistry& r) {
    // Counts UTF-16 code units of toText, so an empty argument has length 0.
    r.addMethod(QStringLiteral("function Length(s: string): integer"),
                [](const QVariantList& a) { return QVariant(qlonglong(toText(a[0]).size())); }, texts,
                QStringLiteral("Длина текста"));
    r.addMethod(QStringLiteral("function Copy(s: string; index, count: integer): string"),
                [](const QVariantList& a) {
                    // index is 1-based and raised to at least 1, and count to at least 0.
                    // Copy('abcdef', 0, 3) gives 'abc', and Copy('abc', 2, 10) gives 'bc'.
                    const qint64 from = std::max<qint64>(toInt64(a[1]), 1) - 1;
                    return QVariant(toText(a[0]).mid(from, std::max<qint64>(toInt64(a[2]), 0)));
                },
                texts, QStringLiteral("Часть текста с позиции index длиной count"));
    // indexOf gives -1 when the text is absent, so adding 1 yields 0; otherwise the position is
    // 1-based, e.g. Pos('c', 'abc') is 3.
    r.addMethod(QStringLiteral("function Pos(substr, s: string): integer"),
                [](const QVariantList& a) { return QVariant(qlonglong(toText(a[1]).indexOf(toText(a[0])) + 1)); },
                texts, QStringLiteral("Позиция подстроки в тексте, 0 если ее нет"));
    r.addMethod(QStringLiteral("function UpperCase(s: string): string"),
                [](const QVariantList& a) { return QVariant(toText(a[0]).toUpper()); }, texts,
                QStringLiteral("Текст прописными буквами"));
    r.addMethod(QStringLiteral("function LowerCase(s: string): string"),
                [](const QVariantList& a) { return QVariant(toText(a[0]).toLower()); }, texts,
                QStringLiteral("Текст строчными буквами"));
    r.addMethod(QStringLiteral("function Trim(s: string): string"),
                [](const QVariantList& a) { return QVariant(toText(a[0]).trimmed()); }, texts,
                QStringLiteral("Текст без пробелов в начале и в конце"));
}

void addConversions(FunctionRegistry& r) {
    // toInt64 rounds half to even first, so IntToStr(2.5) gives '2'.
    r.addMethod(QStringLiteral("function IntToStr(i: integer): string"),
                [](const QVariantList& a) { return QVariant(QString::number(toInt64(a[0]))); }, conversions,
                QStringLiteral("Целое число в текст"));
    // displayText uses the default locale's decimal separator, unlike toText, which always uses a
    // point.
    r.addMethod(QStringLiteral("function FloatToStr(e: extended): string"),
                [](const QVariantList& a) { return QVariant(displayText(toDouble(a[0]))); }, conversions,
                QStringLiteral("Число в текст"));
    // The argument goes through toText first: StrToInt(True) reads 'True' and throws, while
    // StrToInt('2,5') rounds to 2.
    r.addMethod(QStringLiteral("function StrToInt(s: string): integer"),
                [](const QVariantList& a) { return QVariant(toInt64(toText(a[0]))); }, conversions,
                QStringLiteral("Текст в целое число"));
    r.addMethod(QStringLiteral("function StrToFloat(s: string): extended"),
                [](const QVariantList& a) { return fromDouble(toDouble(toText(a[0]))); }, conversions,
                QStringLiteral("Текст в число"));
    r.addMethod(QStringLiteral("function FormatFloat(format: string; value: extended): string"),
                [](const QVariantList& a) { return QVariant(formatFloat(toText(a[0]), a[1])); }, conversions,
                QStringLiteral("Число по формату, например '#,##0.00'"));
    // Drops the time and prints the date in the user's short format, not toText's ISO form.
    r.addMethod(QStringLiteral("function DateToStr(date: TDateTime): string"),
                [](const QVariantList& a) { return QVariant(QLocale().toString(toDateTime(a[0]).date(), QLocale::ShortFormat)); },
                conversions, QStringLiteral("Дата в текст в кратком формате пользователя"));
    r.addMethod(QStringLiteral("function FormatDateTime(format: string; value: TDateTime): string"),
                [](const QVariantList& a) { return QVariant(formatDateTime(toText(a[0]), a[1])); }, conversions,
                QStringLiteral("Дата и время по формату, например 'dd.mm.yyyy'"));
}

void addNumbersAndDates(FunctionRegistry& r) {
    // toInt64 rounds half to even: Round(2.5) is 2 and Round(3.5) is 4.
    r.addMethod(QStringLiteral("function Round(e: extended): integer"),
                [](const QVariantList& a) { return QVariant(toInt64(a[0])); }, numbers,
                QStringLiteral("Округление до целого (половина к четному)"));
    r.addMethod(QStringLiteral("function Trunc(e: extended): integer"),
                [](const QVariantList& a) { return QVariant(qlonglong(truncated(a[0]))); }, numbers,
                QStringLiteral("Целая часть числа"));
    r.addMethod(QStringLiteral("function Abs(e: extended): extended"),
                [](const QVariantList& a) { return absolute(a[0]); }, numbers, QStringLiteral("Модуль числа"));
    // Date returns a QDate and Now a QDateTime, both read from the local clock at each call.
    r.addMethod(QStringLiteral("function Date: TDateTime"),
                [](const QVariantList&) { return QVariant(QDate::currentDate()); }, dates,
                QStringLiteral("Сегодняшняя дата"));
    r.addMethod(QStringLiteral("function Now: TDateTime"),
                [](const QVariantList&) { return QVariant(QDateTime::currentDateTime()); }, dates,
                QStringLiteral("Текущие дата и время"));
    // The branches arrive already evaluated; only the condition is converted, so a text condition
    // such as 'yes' throws.
    r.addMethod(QStringLiteral("function IIF(condition: boolean; whenTrue, whenFalse: variant): variant"),
                [](const QVariantList& a) { return toBool(a[0]) ? a[1] : a[2]; }, other,
                QStringLiteral("Второй параметр, если условие истинно, иначе третий"));
}

void addTotals(FunctionRegistry& r) {
    // Builds each declaration from the name, e.g. function SUM(expression: variant; band: string):
    // variant. Each is added with an empty callable, so no code here computes an aggregate.
    auto total = [&r](const char* name, const char* description) {
        r.add({QString::fromLatin1(name), totals,
               QStringLiteral("function %1(expression: variant; band: string): variant").arg(QLatin1String(name)),
               QString::fromUtf8(description), 1, 2, true, {}});
    };
    total("SUM", "Сумма выражения по строкам полосы данных (в итогах группы — по строкам группы)");
    total("AVG", "Среднее значение выражения по строкам полосы данных");
    total("MIN", "Наименьшее значение выражения по строкам полосы данных");
    total("MAX", "Наибольшее значение выражения по строкам полосы данных");
    // COUNT takes only the optional band, so its numbers are one lower than those of the value
    // aggregates.
    r.add({QStringLiteral("COUNT"), totals, QStringLiteral("function COUNT(band: string): integer"),
           QStringLiteral("Число строк полосы данных"), 0, 1, true, {}});
}

} // namespace

// Registers the groups in a fixed order: texts, conversions, numbers and dates, then aggregates.
void addStandardFunctions(FunctionRegistry& registry) {
    addTexts(registry);
    addConversions(registry);
    addNumbersAndDates(registry);
    addTotals(registry);
}

} // namespace tav::script
