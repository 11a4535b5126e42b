#pragma once
// The persons of the persons list as contacts of an address book: removing
// the contacts the program made (category "ТАВ" alone) and making one
// contact per person from the person's row and cars.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

namespace tav {
class Database;
class Dataset;
}

namespace tav::contacts {

class ContactsStore;

// The category that marks the program's contacts.
inline const QString programCategory = QStringLiteral("ТАВ");

struct PersonCar {
    QString mark, model, plate;
    bool current = false;
};

// A balance as its plain value: no grouping, the user's decimal separator, empty for none.
QString balanceText(const QVariant& balance);
// The current cars, each "mark model plate", separated by ", ".
QString carsText(const QList<PersonCar>& cars);

// The contact's properties by their address-book names, in the order they are
// written, from the person's row of the persons list and the person's cars in
// the order of the cars list.
QList<QPair<QString, QVariant>> personProperties(const Dataset& persons, int row, const QList<PersonCar>& cars);

// Deletes, from the last item to the first, every contact whose categories
// are exactly "ТАВ", except one that the program wrote and someone changed
// since; returns how many went.
int clearContacts(ContactsStore& store);

// What the caller follows of an export.
struct ExportSteps {
    std::function<void(int row)> starting;   // before each person, with the person's row
    std::function<void(int done)> saved;     // after each saved contact, with the count so far
    std::function<void(int row)> kept;       // a person whose card is someone else's now and stays as it is
};

// Makes a contact for each person of the list from the first to the last
// (reading the rows not read yet first). A person without a name is named
// "Член № " and the number. A card of the person that is there already is
// replaced only when the program wrote it and nobody changed it since;
// otherwise it stays as it is (the person is `kept`). A failure stops at that
// person; the contacts saved before it stay. Returns the number of contacts made.
int exportContacts(ContactsStore& store, Dataset& persons, const ExportSteps& steps = {});

} // namespace tav::contacts
