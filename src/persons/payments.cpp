/*
 * Sets up the current person's payments dataset and the operations on its current row.
 * createPayments wires the statements keyed by MEMBER_ID and STAMP, the master persons list, the
 * kind-name lookup, labels and formats, the computed meter difference and a new row's defaults.
 * Those defaults pass through a shared Remembered record: the before-insert handler fills it from
 * the row current at that moment, and the new-row handler copies it into the new row.
 * PreparePaymentForReceipt, AmountRecalcApplies and AmountRecalc act on whatever row the dataset
 * stands on.
 */
#include "payments.h"

#include "database.h"
#include "dataset.h"
#include "error.h"

#include <QDateTime>

#include <cmath>
#include <memory>

namespace tav {

namespace {

// TARIF is the tarif of the newest electro row dated at or before the payment's stamp. "rows 1"
// keeps just that row, and the value is null when no such row exists.
const QString paymentColumns = QStringLiteral(
    "select PAY.*,"
    " (select tarif from electro where electro.date_<=pay.stamp order by date_ desc rows 1)  tarif"
    " from PAY");

// OLD_COUNTER and OLD_DATE go back as the row holds them; the database derives them anyway.
const Dataset::Statements paymentStatements{
    .select = paymentColumns + QStringLiteral(" where MEMBER_ID = :MAS_ID order by STAMP desc"),
    .insert = QStringLiteral(
        "INSERT INTO PAY (MEMBER_ID, STAMP, AMOUNT, DOC, KIND, BOX_ID, INFO, Y, COUNTER, N, OLD_COUNTER, OLD_DATE) "
        "VALUES (:MEMBER_ID, :STAMP, :AMOUNT, :DOC, :KIND, :BOX_ID, :INFO, :Y, :COUNTER, :N, :OLD_COUNTER, "
        ":OLD_DATE)"),
    .update = QStringLiteral(
        "UPDATE PAY SET AMOUNT = :AMOUNT, STAMP = :STAMP, DOC = :DOC, KIND = :KIND, BOX_ID = :BOX_ID, INFO = :INFO, "
        "Y = :Y, COUNTER = :COUNTER, N = :N, OLD_COUNTER = :OLD_COUNTER, OLD_DATE = :OLD_DATE "
        "WHERE MEMBER_ID = :OLD_MEMBER_ID and STAMP = :OLD_STAMP"),
    .remove = QStringLiteral("DELETE FROM PAY WHERE MEMBER_ID = :OLD_MEMBER_ID and STAMP = :OLD_STAMP"),
    .refresh = paymentColumns + QStringLiteral(" where PAY.MEMBER_ID = :OLD_MEMBER_ID and PAY.STAMP = :OLD_STAMP"),
};

// Carries the box and whole amount from the before-insert handler to the new-row handler of the
// same insert.
struct Remembered {
    int box = 0;
    int amount = 0;
};

// look sets a field's label and returns its definition, so the caller can go on to set formats,
// size or read-only on it.
void describePayments(Dataset& pay) {
    auto look = [&pay](const char* name, const QString& label) -> FieldDef& {
        FieldDef& def = pay.field(QString::fromLatin1(name));
        def.label = label;
        return def;
    };
    pay.field(QStringLiteral("MEMBER_ID")).visible = false;
    look("STAMP", QStringLiteral("Дата, время")).displayFormat = QStringLiteral("dd.mm.yyyy hh:mm AMPM");
    FieldDef& amount = look("AMOUNT", QStringLiteral("Сумма"));
    amount.displayFormat = QStringLiteral("#,##0.00");
    amount.editFormat = QStringLiteral("0.00");
    look("DOC", QStringLiteral("Примечание")).size = 100;
    // A new payment starts with KIND 1 unless the user picks another kind.
    pay.field(QStringLiteral("KIND")).clientDefault = 1;
    look("BOX_ID", QStringLiteral("Бокс"));
    look("INFO", QStringLiteral("Примечание"));
    look("Y", QStringLiteral("Год"));
    look("COUNTER", QStringLiteral("Счетчик|текущее"));
    FieldDef& tarif = look("TARIF", QStringLiteral("Тариф"));
    tarif.displayFormat = QStringLiteral("#,##0.00");
    tarif.readOnly = true;
    look("OLD_COUNTER", QStringLiteral("Счетчик|предыдущий|показания")).readOnly = true;
    FieldDef& oldDate = look("OLD_DATE", QStringLiteral("Счетчик|предыдущий|дата"));
    oldDate.readOnly = true;
    oldDate.displayFormat = QStringLiteral("dd.mm.yyyy");
    look("N", QStringLiteral("№ ордера"));
    pay.field(QStringLiteral("Q")).visible = false;
}

} // namespace

Dataset* createPaykindList(Database& db, QObject* parent) {
    auto* kinds = new Dataset(db, QStringLiteral("fdsPaykindList"), parent);
    kinds->setStatements({.select = QStringLiteral("SELECT ID, NAME FROM PAYKIND")});
    return kinds;
}

Dataset* createPayments(Database& db, Dataset* members, Dataset* kinds, QObject* parent) {
    auto* pay = new Dataset(db, QStringLiteral("fdsPaym"), parent);
    pay->setStatements(paymentStatements);
    // These are the same two columns that the update, delete and refresh statements match through
    // :OLD_MEMBER_ID and :OLD_STAMP.
    pay->setKeyFields({QStringLiteral("MEMBER_ID"), QStringLiteral("STAMP")});
    pay->setMaster(members);
    FieldDef& name = pay->addLookup(QStringLiteral("Payname"), QStringLiteral("KIND"), kinds, QStringLiteral("ID"),
                                    QStringLiteral("NAME"), QStringLiteral("Платеж"));
    name.size = 50;
    describePayments(*pay);
    FieldDef& diff = pay->addCalculated(QStringLiteral("DIFFCOUNTER"), FieldKind::Integer, QStringLiteral("Счетчик|разность"));
    diff.readOnly = true;
    // Null readings count as 0 through toInt. For example, COUNTER 1250 and OLD_COUNTER 1200 give
    // 50, while a null COUNTER with OLD_COUNTER 1200 gives -1200.
    pay->setCalcHandler([](Dataset& d, int row) {
        d.setCalculated(row, QStringLiteral("DIFFCOUNTER"),
                        d.value(row, QStringLiteral("COUNTER")).toInt() - d.value(row, QStringLiteral("OLD_COUNTER")).toInt());
    });

    // The box and amount of the payment current when an insert starts, for the new row.
    auto remembered = std::make_shared<Remembered>();
    pay->setBeforeInsertHandler([remembered](Dataset& d) {
        // With no current row, for example an empty list, the new payment starts with box 0 and
        // amount 0.
        const bool any = d.currentRow() >= 0;
        remembered->box = any ? d.value(QStringLiteral("BOX_ID")).toInt() : 0;
        // Drops the fraction and the sign: -350.75 becomes 350.
        remembered->amount = any ? int(std::abs(std::trunc(d.value(QStringLiteral("AMOUNT")).toDouble()))) : 0;
    });
    pay->setNewRowHandler([remembered](Dataset& d, int row) {
        d.setCalculated(row, QStringLiteral("BOX_ID"), remembered->box);
        d.setCalculated(row, QStringLiteral("AMOUNT"), remembered->amount);
        d.setCalculated(row, QStringLiteral("STAMP"), QDateTime::currentDateTime());
    });
    return pay;
}

// For example, counter 1250, old counter 1200, an invalid old date, tarif 4.5, amount 225.0 and a
// locale whose decimal point is ',' give "(1250-1200[])*4,50=225".
QString amountRecalcText(int counter, int oldCounter, const QDate& oldDate, double tarif, double amount,
                         const QLocale& locale) {
    const QString date = oldDate.isValid() ? oldDate.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    QString price = QString::number(tarif, 'f', 2);
    price.replace(u'.', locale.decimalPoint());
    const auto rounded = static_cast<long long>(std::nearbyint(amount));   // the default mode: halves to even
    // The single arg(date, price) call fills %3 and %4 together. An invalid date leaves the
    // brackets empty.
    return QStringLiteral("(%1-%2[%3])*%4=%5").arg(counter).arg(oldCounter).arg(date, price).arg(rounded);
}

// The range runs from the first moment of the year up to, but not including, the next year's first
// moment. For example, if the highest N stamped in that year is 41, the result is 42. max(n) is
// null when no payment of that year has a number, which gives 1.
int nextReceiptNumber(Database& db, int year) {
    const QVariant highest = db.selectValue(
        QStringLiteral("select max(n) from pay where stamp >= :first and stamp < :next"),
        {{QStringLiteral("first"), QDateTime(QDate(year, 1, 1), QTime(0, 0))},
         {QStringLiteral("next"), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}});
    return highest.isNull() ? 1 : highest.toInt() + 1;
}

void PreparePaymentForReceipt(Dataset& payments) {
    if (payments.currentRow() < 0) throw Error(QStringLiteral("Нет платежа, по которому печатать ордер"));
    // Pending edits are posted first, so the check below and the number's year use the stored
    // values.
    if (payments.state() != Dataset::State::Browse) payments.post();
    if (!payments.value(QStringLiteral("N")).isNull()) return;
    // The number follows the year of the payment's own stamp, not the current year.
    const QDate day = payments.value(QStringLiteral("STAMP")).toDateTime().date();
    payments.setValue(QStringLiteral("N"), nextReceiptNumber(payments.database(), day.year()));
    try {
        payments.post();
    } catch (...) {
        // The earlier post already stored the typed payment, so cancelling drops only the new
        // number.
        payments.cancel();
        throw;
    }
}

// All three must hold: a current row, KIND equal to 2 and a non-null COUNTER.
bool AmountRecalcApplies(const Dataset& payments) {
    return payments.currentRow() >= 0 && payments.value(QStringLiteral("KIND")).toInt() == 2 &&
           !payments.value(QStringLiteral("COUNTER")).isNull();
}

// Does not test AmountRecalcApplies itself. AMOUNT gets the unrounded product, and only the DOC
// text is rounded. For example, DIFFCOUNTER 50 and TARIF 4.5 store 225.0.
void AmountRecalc(Dataset& payments, const QLocale& locale) {
    if (payments.rowCount() == 0 || payments.currentRow() < 0) return;
    const int difference = payments.value(QStringLiteral("DIFFCOUNTER")).toInt();
    const double tarif = payments.value(QStringLiteral("TARIF")).toDouble();
    const double amount = difference * tarif;
    payments.setValue(QStringLiteral("DOC"),
                      amountRecalcText(payments.value(QStringLiteral("COUNTER")).toInt(),
                                       payments.value(QStringLiteral("OLD_COUNTER")).toInt(),
                                       payments.value(QStringLiteral("OLD_DATE")).toDate(), tarif, amount, locale));
    payments.setValue(QStringLiteral("AMOUNT"), amount);
    payments.post();
}

} // namespace tav
