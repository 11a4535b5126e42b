// tav-cli report ID [--var NAME=EXPRESSION]... --out FILE: a stored report,
// prepared without a window and written by the file's extension.
#include "cliCommands.h"
#include "cliReports.h"
#include "cliSession.h"

#include "expression.h"
#include "report.h"

namespace tav::cli {

namespace {

// Arguments are read in one pass: --out and --var each take the next argument as their value, the
// one bare argument is the report number, and any other "--" word or a second bare argument is
// refused. A repeated --out keeps the last one given.
int run(Session& session, const QStringList& arguments) {
    QString id, out;
    QList<std::pair<QString, QString>> variables;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--out") || a == QLatin1String("--var")) {
            if (i + 1 >= arguments.size()) throw UsageError(QStringLiteral("После %1 ожидается значение").arg(a));
            const QString value = arguments[++i];
            if (a == QLatin1String("--out")) {
                out = value;
                continue;
            }
            // eq <= 0 refuses both a value with no "=" (index -1) and one that starts with it
            // (empty name); "A=b=c" gives the name "A" and the expression "b=c".
            const qsizetype eq = value.indexOf(u'=');
            if (eq <= 0) throw UsageError(QStringLiteral("Переменная задается как ИМЯ=ВЫРАЖЕНИЕ: «%1»").arg(value));
            const QString name = value.left(eq), expression = value.mid(eq + 1);
            // A report reads a variable only where it uses it: a mistyped one would
            // otherwise pass unnoticed.
            try {
                // The expression is parsed only to catch a syntax error before the database is
                // touched, and the parsed object is dropped. A blank expression is checked as an
                // empty string literal, but the text kept is the one typed, untrimmed.
                const script::Expression parsed(expression.trimmed().isEmpty() ? QStringLiteral("''") : expression);
            } catch (const script::ExpressionError& e) {
                throw Error(QStringLiteral("Переменная «%1»: %2").arg(name, e.text));
            }
            variables.append({name, expression});
        } else if (a.startsWith(QLatin1String("--"))) {
            throw UsageError(QStringLiteral("Неизвестный параметр «%1»").arg(a));
        } else if (id.isEmpty()) {
            id = a;
        } else {
            throw UsageError(QStringLiteral("Лишний параметр «%1»").arg(a));
        }
    }
    bool ok = false;
    const int reportId = id.toInt(&ok);
    if (!ok) throw UsageError(QStringLiteral("Укажите номер отчета: tav-cli report ID --out ФАЙЛ"));
    if (out.isEmpty()) throw UsageError(QStringLiteral("Укажите файл: --out ФАЙЛ (.pdf, .xlsx, .rtf или .jpg)"));
    checkOutputFormat(out);

    Database& db = session.database();
    report::Report stored;
    stored.setDatabase(&db);
    // Loading comes before the variables are set because hasVariable checks the loaded report; a
    // name the report lacks is refused rather than ignored.
    loadStoredReport(db, reportId, stored, true);
    for (const auto& [name, expression] : variables) {
        if (!hasVariable(stored, name))
            throw Error(QStringLiteral("Переменной «%1» в отчете %2 нет").arg(name).arg(reportId));
        stored.setVariable(name, expression);
    }
    writeReport(stored, out);
    return 0;
}

} // namespace

Command reportCommand() {
    return {QStringLiteral("report"), QStringLiteral("ID [--var ИМЯ=ВЫРАЖЕНИЕ]... --out ФАЙЛ"),
            QStringLiteral("отчет из базы в файл .pdf, .xlsx, .rtf или .jpg (по рисунку на страницу)"), run};
}

} // namespace tav::cli
