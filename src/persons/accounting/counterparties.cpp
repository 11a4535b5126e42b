/*
 * Exports every row of the persons dataset to the catalog Контрагенты. Elements are matched by a
 * code made from the person's ID, so a repeated export updates the elements instead of adding new
 * ones.
 */
#include "counterparties.h"

#include "accountingConnection.h"
#include "dataset.h"
#include "wording.h"

namespace tav::accounting {

// The same ID always gives the same code, so a later export finds the element an earlier one
// created.
QString counterpartyCode(int personId) { return QStringLiteral("ТАВ-%1").arg(personId); }

int exportCounterparties(Connection& connection, Dataset& persons, const std::function<void(int row)>& atPerson) {
    // Fetches all rows first, so rowCount covers the whole list and not only the rows read so far.
    persons.fetchRest();
    CatalogManager counterparties = connection.catalog(QStringLiteral("Контрагенты"));
    const QString none = connection.xmlString(counterparties.emptyReference());
    for (int row = 0; row < persons.rowCount(); ++row) {
        if (atPerson) atPerson(row);
        const QString f = persons.value(row, QStringLiteral("F")).toString();
        const QString i = persons.value(row, QStringLiteral("I")).toString();
        const QString o = persons.value(row, QStringLiteral("O")).toString();
        const QString code = counterpartyCode(persons.value(row, QStringLiteral("ID")).toInt());
        const QString fullName = FormatFIO(f, i, o, FioFull);
        const Reference found = counterparties.findByCode(code, true);
        // Compares the text forms, because findByCode returns the empty reference when no element
        // has the code.
        if (connection.xmlString(found) != none) {
            CatalogObject element = counterparties.getObject(found);
            element.set(QStringLiteral("ИНН"), QString(""));
            element.set(QStringLiteral("НаименованиеПолное"), fullName);
            element.write();
        } else {
            CatalogObject element = counterparties.createElement();
            element.set(QStringLiteral("НаименованиеПолное"), fullName);
            element.set(QStringLiteral("Код"), code);
            element.set(QStringLiteral("Наименование"), FormatFIO(f, i, o, FioShort));
            element.write();
        }
    }
    return persons.rowCount();
}

} // namespace tav::accounting
