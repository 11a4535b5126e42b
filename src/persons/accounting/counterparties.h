#pragma once
// The persons of the persons list as counterparties of the accounting
// database: one element of the catalog "Контрагенты" per person, found by the
// code "ТАВ-" + the person's number.
#include <QString>

#include <functional>

namespace tav {
class Dataset;
}

namespace tav::accounting {

class Connection;

// "ТАВ-57" for person 57.
QString counterpartyCode(int personId);

// Walks the persons list from the first to the last person (reading the rows
// not read yet first); `atPerson` runs with each person's row before the
// person is exported. A new element gets its full name, code and short name;
// an existing one its full name and an empty tax number. A failure stops at
// that person; the elements stored before it stay. Returns the persons exported.
int exportCounterparties(Connection& connection, Dataset& persons, const std::function<void(int row)>& atPerson = {});

} // namespace tav::accounting
