/*
 * Reads a payment and its payer from the database and fills the cash receipt report's variables
 * from them. ReadReceiptPayment builds the ReceiptPayment from two queries, one for the payer's
 * name parts and one for the payment joined with its kind. SetReceiptVariables writes every
 * variable as an expression text. Numbers become numeric literals, and texts become quoted
 * constants through textConstant.
 */
#include "cashReceipt.h"

#include "database.h"
#include "error.h"
#include "report.h"
#include "scriptValue.h"
#include "wording.h"

namespace tav::report {

namespace {

QString numberExpression(const QVariant& v) {
    // 'g' with 15 digits prints 1500.5 as 1500.5, and an empty amount becomes 0.
    return script::isEmpty(v) ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15);
}

QString integerExpression(const QVariant& v) {
    return script::isEmpty(v) ? QStringLiteral("0") : QString::number(v.toLongLong());
}

} // namespace

void SetReceiptVariables(Report& report, const ReceiptPayment& p, const QLocale& locale) {
    using script::textConstant;
    // MoneyInWords needs the amount as a double, while the variable needs it as expression text,
    // so both are derived from p.amount.
    const double amount = script::isEmpty(p.amount) ? 0 : p.amount.toDouble();
    report.setVariable(QStringLiteral("Сумма"), numberExpression(p.amount));
    report.setVariable(QStringLiteral("Номер"), integerExpression(p.number));
    report.setVariable(QStringLiteral("Клиент"), textConstant(FormatFIO(p.surname, p.firstName, p.patronymic, FioFull)));
    QString words;
    try {
        words = MoneyInWords(amount);
    } catch (const ConversionError& e) {
        throw Error(e.message());
    }
    report.setVariable(QStringLiteral("Сумма прописью"), textConstant(words));
    report.setVariable(QStringLiteral("Вид платежа"), textConstant(p.kindName));
    report.setVariable(QStringLiteral("Основание"), textConstant(p.basis));
    report.setVariable(QStringLiteral("Дата"),
                       textConstant(p.stamp.isValid() ? locale.toString(p.stamp.date(), QLocale::ShortFormat) : QString()));
    report.setVariable(QStringLiteral("Бокс"), integerExpression(p.box));
}

ReceiptPayment ReadReceiptPayment(Database& db, int memberId, const std::optional<QDateTime>& stamp,
                                  std::chrono::milliseconds within) {
    const QVariantList person =
        db.select(QStringLiteral("select f, i, o from member where id = :id"), {{QStringLiteral("id"), memberId}}).value(0);
    if (person.isEmpty()) throw Error(QStringLiteral("Персоны с номером %1 нет").arg(memberId));
    const QString columns = QStringLiteral(
        "select p.amount, p.n, p.stamp, k.name, p.doc, p.box_id from pay p left join paykind k on k.id = p.kind "
        "where p.member_id = :id");
    // With a stamp, the query takes payments from stamp up to just before stamp + within, oldest
    // first. Without one, it takes only the latest payment.
    const QList<QVariantList> rows =
        stamp ? db.select(columns + QStringLiteral(" and p.stamp >= :from and p.stamp < :till order by p.stamp"),
                          {{QStringLiteral("id"), memberId},
                           {QStringLiteral("from"), *stamp},
                           {QStringLiteral("till"), stamp->addMSecs(within.count())}})
              : db.select(columns + QStringLiteral(" order by p.stamp desc rows 1"), {{QStringLiteral("id"), memberId}});
    // Milliseconds appear in the message only when the span is under a second, e.g. within = 1 ms.
    const QString asked = stamp ? stamp->toString(within.count() < 1000 ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                                         : QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                : QString();
    if (rows.isEmpty())
        throw Error(stamp ? QStringLiteral("У персоны %1 нет платежа от %2").arg(memberId).arg(asked)
                          : QStringLiteral("У персоны %1 нет платежей").arg(memberId));
    // Each match is listed by its time to the millisecond and its amount with two decimals.
    if (rows.size() > 1) {
        QStringList found;
        for (const QVariantList& r : rows)
            found.append(QStringLiteral("%1 на %2").arg(r[2].toDateTime().toString(QStringLiteral("hh:mm:ss.zzz")),
                                                        QLocale().toString(r[0].toDouble(), 'f', 2)));
        throw Error(QStringLiteral("У персоны %1 несколько платежей от %2: %3; укажите время с миллисекундами")
                        .arg(memberId)
                        .arg(asked, found.join(QStringLiteral(", "))));
    }
    const QVariantList& row = rows.first();
    // Indices follow the select lists: amount, n, stamp, kind name, doc and box_id, then f, i and
    // o of the person.
    return {row[0], row[1], row[2].toDateTime(), person[0].toString(), person[1].toString(), person[2].toString(),
            row[3].toString(), row[4].toString(), row[5]};
}

} // namespace tav::report
