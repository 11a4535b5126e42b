#pragma once
// The payments of the current person: the list with each payment's tariff,
// the payment kinds it names, the defaults of a new payment, the meter
// difference and the recalculation of an electricity amount from it.
#include <QDate>
#include <QLocale>
#include <QObject>
#include <QString>

namespace tav {

class Database;
class Dataset;

// The kinds of payment ("SELECT ID, NAME FROM PAYKIND").
Dataset* createPaykindList(Database& db, QObject* parent);

// The current person's payments, newest first, each with the tariff in force
// at its time stamp and the name of its kind looked up in `kinds`. A new
// payment repeats the box and the whole non-negative part of the amount of
// the payment that was current, stamped now.
Dataset* createPayments(Database& db, Dataset* members, Dataset* kinds, QObject* parent);

// The explanation written into DOC by the recalculation:
// "(counter-old counter[old date])*tariff=rounded amount"; the tariff has two
// decimals and the locale's separator, the amount is rounded half to even.
QString amountRecalcText(int counter, int oldCounter, const QDate& oldDate, double tarif, double amount,
                         const QLocale& locale = QLocale());

// The next cash order number of a year: one more than the highest number
// given to a payment stamped in that year (1 for the first).
int nextReceiptNumber(Database& db, int year);

// Makes the current payment ready for its cash order: posts it as typed,
// and gives a payment without a number the next number of its year, stored
// with it (a typed number stays). Throws the reason when there is no payment
// or it cannot be posted; the payment then stays as typed.
void PreparePaymentForReceipt(Dataset& payments);

// Whether the amount can be recalculated from the meter: an electricity
// payment with a current reading.
bool AmountRecalcApplies(const Dataset& payments);

// Sets the current payment's amount to the meter difference times its
// tariff, explains it in DOC and posts it. Does nothing without payments.
void AmountRecalc(Dataset& payments, const QLocale& locale = QLocale());

} // namespace tav
