#pragma once
// The datasets of the persons window: the persons list with its balances,
// box lists and filter conditions, and the details that follow the current
// person (ownership with renters, cars) and the names that look renters up.
#include <QObject>
#include <QString>

namespace tav {

class Database;
class Dataset;

// The persons list and its named conditions; only "Актуальные|1" starts enabled.
Dataset* createMemberList(Database& db, QObject* parent);

// "select id, fio(f,i,o) fio from member", ordered by the short name.
Dataset* createMemberNames(Database& db, QObject* parent);

// The boxes the current person owns.
Dataset* createBoxOwner(Database& db, Dataset* members, QObject* parent);

// The renters of the current box, named from `names`.
Dataset* createBoxRenters(Database& db, Dataset* boxes, Dataset* names, QObject* parent);

// The current person's cars, current cars first.
Dataset* createPersonCars(Database& db, Dataset* members, QObject* parent);

} // namespace tav
