/*
 * Two fuzz properties take raw bytes and return false only when a property is broken. Input that
 * is rejected cleanly counts as holding. templateXmlHolds loads a template, saves it, loads the
 * saved bytes again, and requires an equal template and identical bytes on a second save.
 * expressionHolds parses the text as a template and as an expression, then evaluates it against
 * one shared set of names. It requires the context's evaluation depth to be back at zero, and the
 * printed expression to print the same again after reparsing.
 */
#include "fuzzProperties.h"

#include "expression.h"
#include "expressionText.h"
#include "functionRegistry.h"
#include "scriptContext.h"
#include "templateXml.h"

#include <QDate>

#include <optional>

namespace tav::fuzz {

namespace {

// Every dataset has every field, an integer.
class AnyField final : public script::Scope {
public:
    // No plain name is found here. Every dataset field reads as 42, so no field lookup fails for
    // an unknown name.
    bool findName(const QString&, QVariant&) override { return false; }
    bool findField(const QString&, const QString&, QVariant& value) override {
        value = qlonglong(42);
        return true;
    }
};

// The names an expression may read: one of each kind of value.
struct Names {
    Names() : functions(script::createReportFunctions()), context(functions->registry) {
        values.set(QStringLiteral("Сумма"), 1500.5);
        values.set(QStringLiteral("Номер"), qlonglong(7));
        values.set(QStringLiteral("Клиент"), QStringLiteral("О'Нил Джон"));
        values.set(QStringLiteral("Дата"), QDate(2025, 6, 14));
        values.set(QStringLiteral("Пусто"), QVariant());
        context.push(&fields);
        context.push(&values);
    }
    std::unique_ptr<script::ReportFunctions> functions;
    script::Context context;
    script::ValueScope values;
    AnyField fields;
};

} // namespace

// Bytes the loader rejects break nothing. A failure to reload the loader's own saved output is a
// broken property.
bool templateXmlHolds(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    report::ReportTemplate first;
    try {
        first = report::loadTemplate(bytes);
    } catch (const report::TemplateError&) {
        return true;
    }
    const QByteArray saved = report::saveTemplate(first);
    try {
        const report::ReportTemplate second = report::loadTemplate(saved);
        return second == first && report::saveTemplate(second) == saved;
    } catch (const report::TemplateError&) {
        return false;
    }
}

bool expressionHolds(const std::uint8_t* data, std::size_t size) {
    // Built once and shared by every input, so the depth check below also catches a counter that a
    // throwing evaluation left raised.
    static Names names;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // Only the outcome matters here: the call either returns or throws ExpressionError.
        script::parseTemplateText(text);
    } catch (const script::ExpressionError&) {
    }
    std::optional<script::Expression> parsed;
    try {
        parsed.emplace(text);
    } catch (const script::ExpressionError&) {
        return true;
    }
    try {
        parsed->evaluate(names.context);
    } catch (const script::ExpressionError&) {
    } catch (const SilentAbort&) {
    }
    // The evaluation depth must return to zero whether evaluation ended normally, with
    // ExpressionError, or with SilentAbort.
    if (names.context.evaluationDepth != 0) return false;
    const QString written = script::expressionText(parsed->root());
    // A printed text over the length limit would be rejected on reparse, so the round trip is not
    // checked.
    if (written.size() > script::maxExpressionLength) return true;
    try {
        return script::expressionText(script::Expression(written).root()) == written;
    } catch (const script::ExpressionError&) {
        return false;
    }
}

} // namespace tav::fuzz
