/*
 * Maps rows of the persons dataset, together with each person's cars from a second dataset, onto
 * contact properties, and drives a store with them. clearContacts and exportContacts both log on
 * and read the default folder first; the export needs that reading because save replaces only
 * cards listed there. For each person the export builds a fresh item, fills it in the order
 * personProperties gives, adds the photo, sets a uid derived from the person's ID, and saves.
 * Progress is reported through the optional callbacks.
 */
#include "personContacts.h"

#include "contactCard.h"
#include "contactsStore.h"
#include "dataset.h"
#include "memberData.h"

#include <QDate>
#include <QLocale>

namespace tav::contacts {

namespace {

QString textOf(const Dataset& persons, int row, const char* field) {
    return persons.value(row, QString::fromLatin1(field)).toString();
}

// A date column as a date, or nothing when it is empty.
QVariant dateOf(const Dataset& persons, int row, const char* field) {
    const QVariant value = persons.value(row, QString::fromLatin1(field));
    // A null date stays an invalid QVariant, so callers can leave the property out by testing
    // isValid().
    return value.isNull() ? QVariant() : QVariant(value.toDate());
}

// "Гаражи: 5, 17 помещения: -3 арендует: 21"; a part is there only when its list is.
QString departmentText(const QString& garages, const QString& basements, const QString& rented) {
    QString department;
    // With garages "5, 17", no basements and rented "21", the text is "Гаражи: 5, 17 арендует:
    // 21"; without garages it starts with a space.
    if (!garages.isEmpty()) department = QStringLiteral("Гаражи: ") + garages;
    if (!basements.isEmpty()) department += QStringLiteral(" помещения: ") + basements;
    if (!rented.isEmpty()) department += QStringLiteral(" арендует: ") + rented;
    return department;
}

// The person's cars as the cars list shows them: current cars first.
QList<PersonCar> carsOf(Dataset& cars, const QVariant& personId) {
    // One dataset is reused for every person: the new ID parameter takes effect through close and
    // open.
    cars.setParam(QStringLiteral("ID"), personId);
    cars.close();
    cars.open();
    QList<PersonCar> list;
    for (int row = 0; row < cars.rowCount(); ++row)
        list.append({.mark = cars.value(row, QStringLiteral("MARK")).toString(),
                     .model = cars.value(row, QStringLiteral("MODEL")).toString(),
                     .plate = cars.value(row, QStringLiteral("GOS_NUMBER")).toString(),
                     .current = cars.value(row, QStringLiteral("ACTUAL")).toBool()});
    // Rows keep the dataset's order, and personProperties takes the last of them for the car
    // telephone.
    return list;
}

} // namespace

QString balanceText(const QVariant& balance) {
    // Null or invalid gives empty text, so JobTitle then shows "чл. =" with nothing after it.
    if (balance.isNull() || !balance.isValid()) return {};
    // The 'g' format with 15 digits gives a plain number without grouping: 1234.5 becomes
    // "1234.5", then "1234,5" in a locale with a decimal comma.
    QString text = QString::number(balance.toDouble(), 'g', 15);
    return text.replace(u'.', QLocale().decimalPoint());
}

QString carsText(const QList<PersonCar>& cars) {
    QStringList current;
    for (const PersonCar& car : cars)
        if (car.current) current.append(QStringLiteral("%1 %2 %3").arg(car.mark, car.model, car.plate));
    return current.join(QStringLiteral(", "));
}

QList<QPair<QString, QVariant>> personProperties(const Dataset& persons, int row, const QList<PersonCar>& cars) {
    auto text = [&](const char* field) { return textOf(persons, row, field); };
    // The last car, current or not, fills the car telephone; with no cars, all three parts are
    // empty and the value is two spaces.
    const PersonCar last = cars.isEmpty() ? PersonCar() : cars.last();
    QList<QPair<QString, QVariant>> p{
        {QStringLiteral("Body"), text("WORK_PLACE") + QStringLiteral("\r\n") + text("COMMENT") + QStringLiteral("\r\n") +
                                     text("PRIVAT_COMMENT")},
        {QStringLiteral("CompanyName"), persons.value(row, QStringLiteral("CHECK_INFO")).toInt() != 0
                                            ? QStringLiteral("ТАВ +")
                                            : QStringLiteral("ТАВ -")},
        {QStringLiteral("JobTitle"), QStringLiteral("Баланс: чл. =") + balanceText(persons.value(row, QStringLiteral("BALANS"))) +
                                         QStringLiteral(", эл.=") + balanceText(persons.value(row, QStringLiteral("ELBALANS"))) +
                                         QStringLiteral(", авто: ") + carsText(cars)},
        {QStringLiteral("Department"), departmentText(text("BOX_LIST"), text("UNDER_LIST"), text("RENT_LIST"))},
        {QStringLiteral("LastName"), text("F")},
        {QStringLiteral("FirstName"), text("I")},
        {QStringLiteral("MiddleName"), text("O")},
    };
    // Birthday and TaskStartDate are appended only when their dates are set; every other property
    // is appended even when empty.
    if (const QVariant birthday = dateOf(persons, row, "BD"); birthday.isValid())
        p.append({QStringLiteral("Birthday"), birthday});
    p.append({QStringLiteral("MobileTelephoneNumber"), text("CELLPHONE")});
    p.append({QStringLiteral("HomeAddress"), text("ADRESS")});
    p.append({QStringLiteral("Email1Address"), text("EMAIL")});
    if (const QVariant joined = dateOf(persons, row, "ENTER_DATE"); joined.isValid())
        p.append({QStringLiteral("TaskStartDate"), joined});
    p.append({QStringLiteral("HomeTelephoneNumber"), text("PHONE")});
    p.append({QStringLiteral("OtherTelephoneNumber"), text("PHONE2")});
    p.append({QStringLiteral("Business2TelephoneNumber"), text("CELLPHONE2")});
    p.append({QStringLiteral("Categories"), programCategory});
    p.append({QStringLiteral("GovernmentIDNumber"), text("BOX_LIST")});
    p.append({QStringLiteral("CarTelephoneNumber"), QStringLiteral("%1 %2 %3").arg(last.mark, last.model, last.plate)});
    return p;
}

int clearContacts(ContactsStore& store) {
    // logOn throws on failure before anything is read or removed.
    store.logOn();
    ContactsFolder folder = store.defaultContactsFolder();
    int removed = 0;
    // From the last item to the first, as a removal would shift the items after it.
    for (int i = folder.count(); i >= 1; --i) {
        ContactItem item = folder.item(i);
        // The checks short-circuit, so categories are read only from person cards. Categories must
        // be exactly "ТАВ", so a card with any further category stays. A false remove is simply
        // not counted.
        if (item.isContact() && item.categories() == programCategory && !item.changedSinceWritten() && item.remove())
            ++removed;
    }
    return removed;
}

int exportContacts(ContactsStore& store, Dataset& persons, const ExportSteps& steps) {
    // All rows are fetched first so that rowCount covers the whole list.
    persons.fetchRest();
    store.logOn();
    // The returned folder is discarded; the call matters because it refreshes the store's `listed`
    // cards that save checks against.
    store.defaultContactsFolder();   // the cards there now: those of others are kept
    Dataset* cars = createPersonCars(persons.database(), nullptr, nullptr);
    // The owner frees the cars dataset even when a photo or a save throws.
    const std::unique_ptr<Dataset> carsOwner(cars);
    int made = 0;
    for (int row = 0; row < persons.rowCount(); ++row) {
        if (steps.starting) steps.starting(row);
        const QVariant id = persons.value(row, QStringLiteral("ID"));
        ContactItem item = store.createItem();
        // A fresh item has no JobTitle, so this reads as empty and the title is just the computed
        // one.
        const QString formerTitle = item.property(QStringLiteral("JobTitle")).toString();
        // The pair is taken by copy so that `value` can be changed before it is set.
        for (auto [name, value] : personProperties(persons, row, carsOf(*cars, id))) {
            if (name == u"JobTitle") value = formerTitle + value.toString();
            item.setProperty(name, value);
        }
        // A photo that is not an image throws and stops the export at this person.
        if (!persons.isNull(row, QStringLiteral("PHOTO"))) item.addPicture(persons.blob(row, QStringLiteral("PHOTO")));
        item.setIdentity(personUid(id.toInt()), QStringLiteral("Член № %1").arg(id.toInt()));
        // False means the person's card belongs to someone else now: it is reported through
        // `kept`, not counted.
        if (item.save()) {
            ++made;
            if (steps.saved) steps.saved(made);
        } else if (steps.kept) {
            steps.kept(row);
        }
    }
    return made;
}

} // namespace tav::contacts
