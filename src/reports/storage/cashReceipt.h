#pragma once
// The cash receipt order: stored report 123, filled with eight variables
// from a payment and its payer. The persons window and tav-cli both set them
// here, so the printed order is the same from either.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

namespace tav {
class Database;
}

namespace tav::report {

class Report;

inline constexpr int cashReceiptReportId = 123;

// What the order prints of a payment; empty fields are null variants.
struct ReceiptPayment {
    QVariant amount;     // AMOUNT
    QVariant number;     // N
    QDateTime stamp;     // STAMP
    QString surname, firstName, patronymic;   // the payer's F, I, O
    QString kindName;    // the kind's name (PAYKIND.NAME)
    QString basis;       // DOC
    QVariant box;        // BOX_ID
};

// Sets "Сумма", "Номер", "Клиент", "Сумма прописью", "Вид платежа",
// "Основание", "Дата" (the date in the user's short format) and "Бокс", in
// that order. A negative amount cannot be written in words: its Error stops
// the setting at "Сумма прописью".
void SetReceiptVariables(Report& report, const ReceiptPayment& payment, const QLocale& locale = QLocale());

// The payment of a person stamped from `stamp` to just before `stamp` +
// `within` (payments entered in the window carry milliseconds: a time to the
// second finds them), or the person's latest payment. Throws Error with a
// Russian message for an unknown person or payment, and for two or more
// payments in that span, naming their times to the millisecond.
ReceiptPayment ReadReceiptPayment(Database& db, int memberId, const std::optional<QDateTime>& stamp = std::nullopt,
                                  std::chrono::milliseconds within = std::chrono::seconds(1));

} // namespace tav::report
