// tav-cli receipt --member ID [--stamp "YYYY-MM-DD HH:MM:SS[.mmm]"] --out FILE.pdf:
// the cash receipt order of a payment, with the same variables the persons
// window sets. A time to the second finds the payment stamped within that
// second; two such payments are named and refused, and a time with
// milliseconds picks one of them.
#include "cliCommands.h"
#include "cliReports.h"
#include "cliSession.h"

#include "cashReceipt.h"
#include "report.h"

#include <QDateTime>

namespace tav::cli {

namespace {

int run(Session& session, const QStringList& arguments) {
    QString member, stamp, out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString* target = a == QLatin1String("--member") ? &member
                          : a == QLatin1String("--stamp") ? &stamp
                          : a == QLatin1String("--out")   ? &out
                                                          : nullptr;
        if (!target) throw UsageError(QStringLiteral("Неизвестный параметр «%1»").arg(a));
        if (i + 1 >= arguments.size()) throw UsageError(QStringLiteral("После %1 ожидается значение").arg(a));
        *target = arguments[++i];
    }
    bool ok = false;
    const int memberId = member.toInt(&ok);
    if (!ok) throw UsageError(QStringLiteral("Укажите персону: --member ID"));
    if (out.isEmpty()) throw UsageError(QStringLiteral("Укажите файл: --out ФАЙЛ.pdf"));
    checkOutputFormat(out);
    // To the second, the payment stamped within that second; with milliseconds, that one.
    std::optional<QDateTime> at;
    std::chrono::milliseconds within = std::chrono::seconds(1);
    if (!stamp.isEmpty()) {
        at = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!at->isValid()) {
            at = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
            within = std::chrono::milliseconds(1);
        }
        if (!at->isValid())
            throw UsageError(QStringLiteral("Время платежа задается как \"ГГГГ-ММ-ДД ЧЧ:ММ:СС\" "
                                            "или \"ГГГГ-ММ-ДД ЧЧ:ММ:СС.ммм\": «%1»").arg(stamp));
    }

    Database& db = session.database();
    const report::ReceiptPayment payment = report::ReadReceiptPayment(db, memberId, at, within);
    report::Report order;
    order.setDatabase(&db);
    // The persons window prints the order whatever the report's rights say; so does this.
    loadStoredReport(db, report::cashReceiptReportId, order, false);
    report::SetReceiptVariables(order, payment);
    writeReport(order, out);
    return 0;
}

} // namespace

Command receiptCommand() {
    return {QStringLiteral("receipt"), QStringLiteral("--member ID [--stamp \"ГГГГ-ММ-ДД ЧЧ:ММ:СС[.ммм]\"] --out ФАЙЛ.pdf"),
            QStringLiteral("приходный кассовый ордер платежа (без --stamp — последнего платежа персоны)"), run};
}

} // namespace tav::cli
