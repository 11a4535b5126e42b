/*
 * Decides for each sheet row whether it creates, updates, leaves unchanged or refuses a stored
 * record, by record kind, against the StoredRecords snapshot. plan is called once per row in sheet
 * order. It resets the per-row state (unreadable, failedFields) and then dispatches to the kind's
 * planner. Across calls the planner accumulates seen keys, person numbers, matched payments and
 * taken stamps, so one planner serves one preview and a row's fate can depend on earlier rows.
 * Every reason found for a refused row is kept, joined by "; ".
 */
#include "rowPlanner.h"

#include <QDateTime>

namespace tav::import {

namespace {

const QString F = QStringLiteral("F"), I = QStringLiteral("I"), O = QStringLiteral("O"), BD = QStringLiteral("BD"),
              ID = QStringLiteral("ID"), PERSON = QStringLiteral("PERSON");

// A null stored value never matches, so a row value for an empty stored column makes an update.
// Money compares the stored rubles rounded to kopecks: 12.5 becomes 1250. Stamps compare date and
// time only.
bool sameValue(ValueType type, const QVariant& mine, const QVariant& stored) {
    if (stored.isNull()) return false;
    switch (type) {
    case ValueType::Money: return qRound64(stored.toDouble() * 100) == mine.toLongLong();
    case ValueType::Date: return stored.toDate() == mine.toDate();
    case ValueType::Stamp: {
        const QDateTime a = stored.toDateTime(), b = mine.toDateTime();
        return a.date() == b.date() && a.time() == b.time();
    }
    case ValueType::Text:
    case ValueType::FullName: return stored.toString() == mine.toString();
    default: return stored.toLongLong() == mine.toLongLong();
    }
}

// The sort is textual, so "№ 10" comes before "№ 9".
QString numbers(const QList<qint64>& ids) {
    QStringList texts;
    for (const qint64 id : ids) texts.append(QStringLiteral("№ %1").arg(id));
    texts.sort();
    return texts.join(QStringLiteral(", "));
}

// A row's values as one text, to find a row typed twice.
QString signature(const QVariantMap& values) {
    QStringList parts;
    for (auto it = values.begin(); it != values.end(); ++it) parts.append(it.key() + u'=' + it.value().toString());
    return parts.join(u'\x1f');
}

} // namespace

RowPlanner::RowPlanner(const ImportKind& kind, const StoredRecords& stored, QString key)
    : kind(kind), stored(stored), key(std::move(key)) {}

RowPlan RowPlanner::plan(qsizetype sourceRow, RowValues read) {
    // Each row starts refused with no reason; the kind planners set its real fate.
    RowPlan plan{sourceRow, Fate::Refused, {}, std::move(read.values), {}};
    unreadable = !read.problems.isEmpty();
    failedFields = read.failed;
    switch (kind.kind) {
    case RecordKind::Persons: planPerson(plan); break;
    case RecordKind::Boxes: planBox(plan); break;
    case RecordKind::Cars: planCar(plan); break;
    case RecordKind::Payments: planPayment(plan); break;
    }
    // Every mistake of the row is named: the cells that did not read first, then what the planner found.
    if (unreadable) {
        // Unreadable cells refuse the row whatever fate the planner chose, even New.
        plan.fate = Fate::Refused;
        QStringList reasons = read.problems;
        if (!plan.reason.isEmpty()) reasons.append(plan.reason);
        plan.reason = reasons.join(QStringLiteral("; "));
    }
    // A refused row always gets a reason, here for a branch that returned without naming one.
    if (plan.fate == Fate::Refused && plan.reason.isEmpty()) refuse(plan, QStringLiteral("строка не прочитана"));
    return plan;
}

// A field whose cell failed to read counts as present, so the row is not refused a second time for
// it; the read problem already names it.
bool RowPlanner::absent(const RowPlan& plan, const QString& field) const {
    return !plan.values.contains(field) && !failedFields.contains(field);
}

void RowPlanner::refuse(RowPlan& plan, const QString& reason) {
    plan.fate = Fate::Refused;
    plan.reason = plan.reason.isEmpty() ? reason : plan.reason + QStringLiteral("; ") + reason;
}

bool RowPlanner::firstWith(const QString& recordKey, RowPlan& plan) {
    const auto known = seen.constFind(recordKey);
    if (known != seen.constEnd()) {
        // Rows are named counted from 1.
        refuse(plan, QStringLiteral("повторяет строку %1").arg(*known + 1));
        return false;
    }
    seen.insert(recordKey, plan.sourceRow);
    return true;
}

// Only values present in the row are compared; stored fields the row does not give are left alone.
// An unknown field compares as text, and any difference makes an update.
void RowPlanner::compareWith(const QVariantMap* record, RowPlan& plan) {
    if (!record) {
        plan.fate = Fate::New;
        return;
    }
    plan.fate = Fate::Unchanged;
    for (auto it = plan.values.begin(); it != plan.values.end(); ++it) {
        const ImportField* field = kind.field(it.key());
        const ValueType type = field ? field->type : ValueType::Text;
        if (!sameValue(type, it.value(), record->value(it.key()))) plan.fate = Fate::Update;
    }
}

// A number, unless byName, wins over a name and must exist among stored persons. With no name, the
// number is dropped; otherwise the name is looked up — by short name if it has a dot ("Иванов
// И.И."), else by full name — and must match exactly one person, whose number then fills
// numberField.
bool RowPlanner::resolvePerson(RowPlan& plan, const QString& numberField, bool byName) {
    QVariantMap& values = plan.values;
    if (values.contains(numberField) && !byName) {
        values.remove(PERSON);
        const qint64 id = values.value(numberField).toLongLong();
        if (stored.persons.contains(id)) return true;
        refuse(plan, QStringLiteral("нет персоны № %1").arg(id));
        return false;
    }
    if (!values.contains(PERSON)) {
        // With byName set and no name, dropping the number leaves the row without a person, which
        // planPayment refuses.
        values.remove(numberField);
        return true;
    }
    const QString name = values.take(PERSON).toString();
    const QString nameKey = personNameKey(name);
    const QList<qint64> found = name.contains(u'.') ? stored.personsByShortName.values(nameKey)
                                                    : stored.personsByFullName.values(nameKey);
    if (found.isEmpty()) {
        refuse(plan, QStringLiteral("нет персоны «%1»").arg(name));
        return false;
    }
    if (found.size() > 1) {
        refuse(plan, QStringLiteral("«%1» подходит к нескольким персонам: %2").arg(name, numbers(found)));
        return false;
    }
    values.insert(numberField, found.first());
    return true;
}

void RowPlanner::planPerson(RowPlan& plan) {
    QVariantMap& values = plan.values;
    values.remove(QStringLiteral("FIO"));
    const QString surname = values.value(F).toString();
    if (surname.isEmpty()) {
        // A missing surname is refused only when neither the F nor the FIO cell failed to read.
        if (absent(plan, F) && absent(plan, QStringLiteral("FIO"))) refuse(plan, QStringLiteral("нет фамилии"));
        return;
    }
    if (key == ID) {
        if (!values.contains(ID)) {
            if (absent(plan, ID)) refuse(plan, QStringLiteral("нет № п/п, а персоны ищутся по номеру"));
            return;
        }
        const qint64 id = values.value(ID).toLongLong();
        // In number mode, duplicates are found by the number alone.
        if (!firstWith(QStringLiteral("id:%1").arg(id), plan)) return;
        plan.key = id;
        const auto record = stored.persons.constFind(id);
        compareWith(record == stored.persons.constEnd() ? nullptr : &*record, plan);
        if (plan.fate == Fate::New) personIdsTaken.insert(id);
        return;
    }
    // The duplicate key adds the ISO birth date. An invalid date gives an empty text, so rows
    // without a birth date share one key per name.
    const QString nameKey = personNameKey(surname + u' ' + values.value(I).toString() + u' ' + values.value(O).toString());
    const QDate birth = values.value(BD).toDate();
    if (!firstWith(nameKey + u'|' + birth.toString(Qt::ISODate), plan)) return;
    QList<qint64> namesakes = stored.personsByFullName.values(nameKey);
    // With a birth date given, stored namesakes with the same date are preferred, then those
    // without one. Those with another date drop out, so the row becomes a new person. For example,
    // namesakes 5 (same date) and 7 (no date) give 5, and 7 alone gives 7.
    if (birth.isValid()) {
        QList<qint64> sameBirth, noBirth;
        for (const qint64 id : namesakes) {
            const QDate storedBirth = stored.persons.value(id).value(BD).toDate();
            if (storedBirth == birth) sameBirth.append(id);
            else if (!storedBirth.isValid()) noBirth.append(id);
        }
        namesakes = sameBirth.isEmpty() ? noBirth : sameBirth;
    }
    if (namesakes.size() > 1) {
        refuse(plan, QStringLiteral("подходит к нескольким персонам: %1").arg(numbers(namesakes)));
        return;
    }
    if (namesakes.isEmpty()) {
        // The number of the file is kept for a new person when nobody has it yet.
        const qint64 id = values.value(ID).toLongLong();
        // The file's number is kept only if no stored person and no earlier new row has it.
        if (values.contains(ID) && (stored.persons.contains(id) || personIdsTaken.contains(id))) values.remove(ID);
        if (values.contains(ID)) personIdsTaken.insert(id);
        plan.fate = Fate::New;
        return;
    }
    // A matched person keeps its stored number; the file's number is dropped.
    values.remove(ID);
    plan.key = namesakes.first();
    compareWith(&*stored.persons.constFind(namesakes.first()), plan);
}

void RowPlanner::planBox(RowPlan& plan) {
    if (!plan.values.contains(ID)) {
        if (absent(plan, ID)) refuse(plan, QStringLiteral("нет номера бокса"));
        return;
    }
    const qint64 id = plan.values.value(ID).toLongLong();
    if (id == 0) {
        refuse(plan, QStringLiteral("номер 0 — ни бокс, ни подвал"));
        return;
    }
    if (!firstWith(QStringLiteral("box:%1").arg(id), plan)) return;
    // The owner may be given by number or by name.
    if (!resolvePerson(plan, QStringLiteral("OWNER_ID"), false)) return;
    plan.key = id;
    const auto record = stored.boxes.constFind(id);
    compareWith(record == stored.boxes.constEnd() ? nullptr : &*record, plan);
}

void RowPlanner::planCar(RowPlan& plan) {
    // The plate has its spaces simplified and is looked up through plateKey. A new car stores this
    // simplified plate. For a stored car the plate leaves the values, so its stored spelling is
    // neither compared nor changed, and the stored plate becomes the key.
    const QString plate = plan.values.value(QStringLiteral("GOS_NUMBER")).toString().simplified();
    if (plate.isEmpty()) {
        if (absent(plan, QStringLiteral("GOS_NUMBER"))) refuse(plan, QStringLiteral("нет гос. номера"));
        return;
    }
    if (!firstWith(plateKey(plate), plan)) return;
    if (!resolvePerson(plan, QStringLiteral("OWNER"), false)) return;
    const auto record = stored.cars.constFind(plateKey(plate));
    if (record == stored.cars.constEnd()) {
        plan.values.insert(QStringLiteral("GOS_NUMBER"), plate);
        plan.fate = Fate::New;
        return;
    }
    plan.values.remove(QStringLiteral("GOS_NUMBER"));
    plan.key = record->value(QStringLiteral("GOS_NUMBER"));
    compareWith(&*record, plan);
}

void RowPlanner::planPayment(RowPlan& plan) {
    QVariantMap& values = plan.values;
    const QString member = QStringLiteral("MEMBER_ID"), stampField = QStringLiteral("STAMP"), kindField = QStringLiteral("KIND"),
                  box = QStringLiteral("BOX_ID");
    // With the PERSON key the name wins over the number. The row is refused if no person remains
    // after resolving.
    if (resolvePerson(plan, member, key == PERSON) && !values.contains(member)) refuse(plan, QStringLiteral("не указана персона"));
    if (absent(plan, stampField)) refuse(plan, QStringLiteral("нет даты"));
    if (absent(plan, QStringLiteral("AMOUNT"))) refuse(plan, QStringLiteral("нет суммы"));
    // A kind that is a whole number in the 16-bit signed range is used as is. Any other text, such
    // as "70000", is looked up by its normalised title.
    if (values.contains(kindField)) {
        const QString kindText = values.value(kindField).toString();
        bool number = false;
        const qint64 kindId = kindText.toLongLong(&number);
        const auto named = stored.payKindsByName.constFind(normalisedTitle(kindText));
        if (number && kindId >= -32768 && kindId <= 32767) values.insert(kindField, kindId);
        else if (named != stored.payKindsByName.constEnd()) values.insert(kindField, *named);
        else refuse(plan, QStringLiteral("неизвестный вид платежа «%1»").arg(kindText));
    }
    // The box must already be stored; boxes from the same import do not count.
    if (values.contains(box) && !stored.boxes.contains(values.value(box).toLongLong()))
        refuse(plan, QStringLiteral("нет бокса № %1").arg(values.value(box).toLongLong()));
    // Planning stops once any reason exists. Identical rows are caught here, before the stamp is
    // adjusted.
    if (!plan.reason.isEmpty() || unreadable || !firstWith(QStringLiteral("row:") + signature(values), plan)) return;

    const qint64 person = values.value(member).toLongLong();
    QDateTime stamp = values.value(stampField).toDateTime();
    // A time of exactly midnight counts as no time.
    if (stamp.time() == QTime(0, 0)) {
        // A payment without a time is the stored one of that person, day,
        // amount and kind (each stored payment answers one row); a new one
        // takes the first free second of its day, so no stored payment is
        // ever overwritten by a row that only names a day.
        const QString dayKey = paymentDayKey(person, stamp.date(), values.value(QStringLiteral("AMOUNT")).toLongLong(),
                                             values.value(kindField, 1).toLongLong());
        // Each stored payment answers only one row. With two stored payments of the same person,
        // day, amount and kind and three such rows, the first two rows match them and the third
        // becomes new.
        for (const QString& storedKey : stored.paymentsByDay.values(dayKey)) {
            if (paymentsMatched.contains(storedKey)) continue;
            paymentsMatched.insert(storedKey);
            plan.key = storedKey;
            values.insert(stampField, stored.payments.value(storedKey).value(stampField));
            // The stamp becomes the stored one, and the row is taken as unchanged without
            // comparing its other values.
            plan.fate = Fate::Unchanged;
            return;
        }
        // If 00:00:00 and 00:00:01 are stored or already taken, the new payment gets 00:00:02.
        while (stored.payments.contains(paymentKey(person, stamp)) || stampsTaken.contains(paymentKey(person, stamp)))
            stamp = stamp.addSecs(1);
        values.insert(stampField, stamp);
    }
    const QString paymentId = paymentKey(person, stamp);
    // Rows naming the same person and stamp are refused as duplicates.
    if (!firstWith(QStringLiteral("pay:") + paymentId, plan)) return;
    stampsTaken.insert(paymentId);
    plan.key = paymentId;
    const auto record = stored.payments.constFind(paymentId);
    compareWith(record == stored.payments.constEnd() ? nullptr : &*record, plan);
}

} // namespace tav::import
