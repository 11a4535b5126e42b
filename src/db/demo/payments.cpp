// Payments: yearly dues charged (negative) and paid (positive), a one-off
// target fee, and electricity paid by meter readings.
#include "steps.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tav::demo {
namespace {

// Time stamps unique per person, as the key of PAY requires.
class Stamps {
public:
    // Picks a minute from 9:00 to 19:59 on the day, in UTC, because below(660) gives 0 to 659
    // minutes after nine. If that pair of member and epoch seconds is already taken, it steps
    // forward one minute at a time until the pair is new, so one person's payments never share a
    // stamp.
    QDateTime on(Random& random, int member, const QDate& day)
    {
        QDateTime stamp(day, QTime(9, 0).addSecs(60 * random.below(11 * 60)), Qt::UTC);
        while (!used_.insert({member, stamp.toSecsSinceEpoch()}).second)
            stamp = stamp.addSecs(60);
        return stamp;
    }

private:
    // Every stamp handed out so far, keyed by member. The set only grows, so uniqueness holds only
    // among payments made through the same Stamps object, here the one inside a Builder.
    std::set<std::pair<int, qint64>> used_;
};

// The box's owner on a day: the seller until the sale, then the owner.
int payer(const Box& box, const QDate& day)
{
    // A zero seller means the box never changed hands. On the sale day itself the new owner
    // already pays.
    return box.seller && day < box.sold ? box.seller : box.owner;
}

QDate dayIn(Random& random, int year, int month)
{
    // Days stop at 28, so every month, February included, has the day.
    return QDate(year, month, random.between(1, 28));
}

class Builder {
public:
    // Keeps references only, so the cooperative and the random source must outlive the builder.
    Builder(Cooperative& co, Random& random) : co_(co), random_(random) {}

    // Fills the fields that every kind shares and leaves amount, cash, document and counters to
    // the caller. The year is the calendar year of the day, not of a charge it settles.
    Payment payment(int member, const QDate& day, int kind, int box)
    {
        Payment p;
        p.member = member;
        p.stamp = stamps_.on(random_, member, day);
        p.kind = kind;
        p.box = box;
        p.year = day.year();
        return p;
    }

    // A charge (negative) or a payment in cash or by bank transfer (positive).
    void add(int member, const QDate& day, int kind, int box, double amount, const QString& purpose)
    {
        // Anything dated after the period is dropped silently, such as a late payment drawn a few
        // months after a charge.
        if (day > co_.end)
            return;
        Payment p = payment(member, day, kind, box);
        p.amount = amount;
        // Only positive amounts can be cash, and 80 percent of them are. A charge is never cash,
        // so it never receives a receipt number.
        p.cash = amount > 0 && random_.percent(80);
        // A bank payment gets a payment-order text with a random number and the day in dd.MM.yyyy
        // form; charges and cash payments keep the purpose passed in.
        p.doc = amount > 0 && !p.cash
                    ? QStringLiteral("п/п № %1 от %2").arg(random_.between(100, 9999)).arg(day.toString(u"dd.MM.yyyy"))
                    : purpose;
        co_.payments.push_back(p);
    }

    // The habit is drawn once per box, so a box pays the same way every year. Under 70 it pays in
    // full in February to April; 70 to 84 pays in March and September; the rest pay a part in half
    // of the years and nothing otherwise.
    void dues(const Box& box, int year, int habit)
    {
        const QDate charged(year, 1, 15);
        // A year whose 15 January lies outside the period gets neither a charge nor a payment.
        if (charged < co_.start || charged > co_.end)
            return;
        // The payer is fixed on the charge day and pays the whole year, even if the box is sold
        // later that year.
        const int member = payer(box, charged);
        const QString purpose = QStringLiteral("Взнос за %1 год").arg(year);
        add(member, charged, Dues, box.id, -box.normativ, QStringLiteral("Начисление за %1 год").arg(year));
        if (habit < 70) {
            add(member, randomDate(random_, QDate(year, 2, 1), QDate(year, 4, 30)), Dues, box.id, box.normativ,
                purpose);
        } else if (habit < 85) {
            add(member, dayIn(random_, year, 3), Dues, box.id, box.normativ / 2, purpose);
            // The second part is the normative minus the first, so the two always add up to it.
            add(member, dayIn(random_, year, 9), Dues, box.id, box.normativ - box.normativ / 2, purpose);
        } else if (random_.percent(50)) {
            // The part is 40 to 100 percent of the normative, rounded to hundreds. For example,
            // 5556 times 0.5 is 2778; 27.78 rounds to 28, giving 2800.
            const int part = int(std::lround(box.normativ * random_.real(0.4, 1.0) / 100)) * 100;
            add(member, dayIn(random_, year, random_.between(6, 11)), Dues, box.id, part, purpose);
        }
    }

    // Charges the fee on the given day. Eighty percent pay 10 to 120 days later, and add drops a
    // payment that would fall past the period end.
    void targetFee(const Box& box, const QDate& day, int fee)
    {
        const int member = payer(box, day);
        add(member, day, TargetFee, box.id, -fee, QStringLiteral("Целевой взнос на ремонт дороги"));
        if (random_.percent(80))
            add(member, day.addDays(random_.between(10, 120)), TargetFee, box.id, fee, QStringLiteral("Целевой взнос"));
    }

    // The readings of one owner of a metered box from `from` to `to`: the
    // first one free, then one a month or less often; `counter` runs on.
    void readings(const Box& box, int member, const QDate& from, const QDate& to, int& counter, int base,
                  int habit, const QString& firstDoc)
    {
        // The opening reading records only where the counter stands and a document text, with no
        // previous value and no amount.
        Payment first = payment(member, from, Electricity, box.id);
        first.counter = counter;
        first.doc = firstDoc;
        co_.payments.push_back(first);
        QDate last = from;
        int waited = 0;
        // The month is advanced before the test, so the month of `from` gets no further reading.
        // The loop ends once the first of a month passes `to`.
        for (QDate month(from.year(), from.month(), 1); (month = month.addMonths(1)) <= to;) {
            ++waited;
            // Under 65 reads in 93 percent of months. From 65 to 89 reads once the months waited
            // reach a threshold of 2 or 3, drawn afresh each month. From 90 up reads in 30 percent
            // of months.
            const bool due = habit < 65 ? random_.percent(93) : habit < 90 ? waited >= random_.between(2, 3)
                                                                           : random_.percent(30);
            const QDate day = dayIn(random_, month.year(), month.month());
            // A drawn day past `to`, as in a seller's last month, is skipped, yet that month still
            // counts as waited.
            if (!due || day > to)
                continue;
            // Consumption is the base per 30 days, scaled by the days since the last reading, the
            // season and a factor from 0.8 to 1.2. For example, base 100 over 45 winter days at
            // factor 1.0 gives 100 × 45 / 30 × 1.4 = 210.
            const double used = base * last.daysTo(day) / 30.0 * season(day.month()) * random_.real(0.8, 1.2);
            Payment p = payment(member, day, Electricity, box.id);
            // Every later reading is cash and so gets a receipt number.
            p.cash = true;
            p.previous = counter;
            p.previousDate = last;
            // The counter is held by reference, so the next owner's readings continue from this
            // value.
            counter += int(std::lround(used));
            p.counter = counter;
            co_.payments.push_back(p);
            last = day;
            waited = 0;
        }
    }

    void electricity(const Box& box)
    {
        // One physical counter per box, starting at a random value.
        int counter = random_.between(1000, 60000);
        // One box in five is a heavy user at 150 to 400 a month; the others use 10 to 120.
        const int base = random_.percent(20) ? random_.between(150, 400) : random_.between(10, 120);
        const int habit = random_.below(100);
        // The seller's readings end the day before the sale. The buyer's first reading falls on
        // the sale day at the seller's last counter, and the buyer gets a habit of their own.
        if (box.seller) {
            readings(box, box.seller, co_.start, box.sold.addDays(-1), counter, base, habit,
                     QStringLiteral("Показания на начало учета"));
            readings(box, box.owner, box.sold, co_.end, counter, base, random_.below(100),
                     QStringLiteral("Показания при смене владельца"));
        } else {
            readings(box, box.owner, co_.start, co_.end, counter, base, habit,
                     QStringLiteral("Показания на начало учета"));
        }
    }

private:
    // Winter months burn more light and heat, summer ones less.
    static double season(int month)
    {
        // November to February give 1.4; May to September give 0.7; March, April and October give
        // 1.0.
        return month <= 2 || month >= 11 ? 1.4 : month >= 5 && month <= 9 ? 0.7 : 1.0;
    }

    Cooperative& co_;
    Random& random_;
    Stamps stamps_;
};

// In chronological order, as a cashier would have entered them; cash
// payments get the numbers of their receipt orders in that order.
void numberReceipts(std::vector<Payment>& payments)
{
    // Stamps of different members can be equal, and stable_sort keeps such payments in the order
    // they were generated. Receipts then run from 1 over cash payments only.
    std::stable_sort(payments.begin(), payments.end(),
                     [](const Payment& a, const Payment& b) { return a.stamp < b.stamp; });
    int receipt = 0;
    for (Payment& p : payments)
        if (p.cash)
            p.receipt = ++receipt;
}

} // namespace

void addPayments(Cooperative& co, Random& random)
{
    Builder builder(co, random);
    // Uses 1 April of the year before the last one if that day lies in the period, otherwise 1
    // April of the last year. A period ending in year Y thus usually gives April of Y−1.
    const QDate targetDay = QDate(co.end.year() - 1, 4, 1) >= co.start ? QDate(co.end.year() - 1, 4, 1)
                                                                       : QDate(co.end.year(), 4, 1);
    for (const Box& box : co.boxes) {
        const int habit = random.below(100);
        for (int year = co.start.year(); year <= co.end.year(); ++year)
            builder.dues(box, year, habit);
        // Only garages, which have positive ids, owe the road fee; basements do not.
        if (box.id > 0)
            builder.targetFee(box, targetDay, 2500);
        if (box.metered)
            builder.electricity(box);
    }
    // Must run after all payments exist, because it reorders the whole list and numbers it.
    numberReceipts(co.payments);
}

} // namespace tav::demo
