#pragma once
// A small cooperative for the persons window's tests: five persons with the
// boxes, renters, cars and payments that tell their colours, balances and
// filters apart.
#include "testDatabase.h"

namespace tav::test {

enum Person {
    Abramov = 1,    // owns garage 5 and basement -3, in debt, has an address and a car parked outside
    Borisova = 2,   // owns garage 17, no payments
    Volkov = 3,     // owns basement -12, rents garage 5, in credit
    Grigoriev = 4,  // a former member
    Dmitriev = 5,   // a worker who owns and rents nothing, in debt
};

inline QStringList personsFixture() {
    return {
        "insert into member (id, f, i, o, check_info, candidat, adress) values "
        "(1, 'Абрамов', 'Иван', 'Петрович', 1, 0, 'г. Тверь, ул. Гаражная, 5')",
        "insert into member (id, f, i, o, check_info, candidat) values (2, 'Борисова', 'Анна', 'Сергеевна', 1, 0)",
        "insert into member (id, f, i, o, check_info, candidat) values (3, 'Волков', 'Олег', 'Ильич', 1, 0)",
        "insert into member (id, f, i, o, check_info, candidat) values (4, 'Григорьев', 'Пётр', 'Ильич', 0, 0)",
        "insert into member (id, f, i, o, check_info, candidat) values (5, 'Дмитриев', 'Лев', 'Павлович', 1, 1)",
        "alter sequence GEN_MEMBER_ID restart with 5",
        "insert into box (id, owner_id) values (5, 1)",
        "insert into box (id, owner_id) values (-3, 1)",
        "insert into box (id, owner_id) values (17, 2)",
        "insert into box (id, owner_id) values (-12, 3)",
        "insert into renter (box_id, member_id, br_id) values (5, 3, 1)",
        "insert into car (gos_number, mark, owner, out_door, persist_out_door, actual) "
        "values ('А123ВС69', 'Лада', 1, 1, 0, true)",
        "insert into pay (member_id, stamp, amount, kind, box_id) values (1, '2025-01-10 10:00', -500, 1, 5)",
        "insert into pay (member_id, stamp, amount, kind, box_id) values (3, '2025-01-11 10:00', 1000, 1, -12)",
        "insert into pay (member_id, stamp, amount, kind, box_id) values (5, '2025-01-12 10:00', -300, 1, 0)",
    };
}

// The program's schema with the fixture in it.
struct PersonsDatabase {
    TestDatabase t{TestDatabase::Content::Schema};
    PersonsDatabase() {
        for (const QString& sql : personsFixture()) t.db().execute(sql);
    }
    Database& db() { return t.db(); }
    QVariant stored(const QString& sql, const QVariantMap& params = {}) { return t.db().selectValue(sql, params); }
};

} // namespace tav::test
