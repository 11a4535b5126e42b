// The named conditions of the persons list, each alone against a small
// cooperative where it keeps some persons and drops others.
#include "dataset.h"
#include "memberData.h"
#include "personsFixture.h"
#include "qtPrinting.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::test;

TEST(PersonsListConditions, EachKeepsItsPersonsAndDropsTheOthers) {
    PersonsDatabase data;
    // Volkov's car is marked as a permanent one but does not stand outside;
    // Dmitriev's stands outside permanently, Abramov's outside now and then.
    data.db().execute("insert into car (gos_number, owner, out_door, persist_out_door) values ('В001ВВ69', 3, 0, 1)");
    data.db().execute("insert into car (gos_number, owner, out_door, persist_out_door) values ('Д001ДД69', 5, 1, 1)");
    std::unique_ptr<Dataset> members(createMemberList(data.db(), nullptr));
    members->open();

    struct Case {
        const char* condition;
        QList<int> shown;   // by surname
    };
    const Case cases[] = {
        {"Члены кооператива", {Abramov, Borisova, Volkov}},
        {"Работники", {Dmitriev}},
        {"Владельцы гаражей", {Abramov, Borisova}},
        {"Владельцы подвалов", {Abramov, Volkov}},
        {"Арендаторы", {Volkov}},
        {"На площадке", {Abramov, Dmitriev}},
        {"Постоянные", {Dmitriev}},
        {"Только владельцы гаражей", {Borisova}},
        {"Только владельцы подвалов", {Volkov}},
        {"Актуальные|1", {Abramov, Borisova, Volkov, Dmitriev}},
        {"Бывшие|1", {Grigoriev}},
    };
    QStringList tried;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.condition);
        for (const QString& other : members->conditionNames()) members->setConditionEnabled(other, other == name);
        members->applyConditions();
        QList<int> shown;
        for (int row = 0; row < members->rowCount(); ++row) shown.append(members->value(row, "ID").toInt());
        EXPECT_EQ(shown, c.shown) << c.condition;
        tried.append(name);
    }
    QStringList all = members->conditionNames();
    all.sort();
    tried.sort();
    EXPECT_EQ(tried, all);   // every condition of the list has its case here
}
