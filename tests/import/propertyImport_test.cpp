/*
 * Checks the import of boxes and cars against stored persons, one box and one car. Owners are
 * found by name or by person number, boxes by number and cars by plate. Each test writes the plan
 * and then previews the same sheet again to show nothing new appears.
 */
#include "importFixture.h"

using namespace tav;
using namespace tav::import;

namespace {

// Persons 2 and 3 share the surname Петров and the first initial, so "Петров П." is ambiguous
// while "Петров Пётр" is not.
struct PropertyImport : test::ImportFixture {
    void SetUp() override {
        addPerson(1, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
        addPerson(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
        addPerson(3, QStringLiteral("Петров"), QStringLiteral("Павел"), QString());
        t.db().execute(QStringLiteral("insert into box (id, owner_id, normativ) values (10, 1, 5556)"));
        t.db().execute(QStringLiteral("insert into car (gos_number, mark, owner) values ('А123ВС 77', 'ВАЗ', 1)"));
    }
};

TEST_F(PropertyImport, BoxesWithTheirOwnersByNameOrNumber) {
    const Sheet sheet = csvSheet(QStringLiteral(
        "Бокс;Владелец;Плата в год;Собственность|дата;В собственности\n"
        "10;Петров Пётр;5556;;\n"          // the owner changes
        "11;Иванов И.И.;6000;01.02.2003;да\n"
        "-11;Иванов Иван Иванович;;;\n"     // a basement
        "12;Петров П.;;;\n"                 // two persons have that short name
        "13;Сидоров;;;\n"
        "0;Иванов И.И.;;;\n"
        "11;Петров Пётр;;;\n"
        "14;;40000;;может\n"
        "15;;;;\n"));                      // a box without an owner
    const Preview p = preview(RecordKind::Boxes, sheet);
    // The header is row index 0, so the first "11" line is row 3 and the later one repeats it. A
    // negative number is a basement and 0 is neither. One row may carry two reasons joined by ";
    // ", and a box with no owner is still New.
    test::expectFates(p, {{Fate::Update},
                          {Fate::New},
                          {Fate::New},
                          {Fate::Refused, "«Петров П.» подходит к нескольким персонам: № 2, № 3"},
                          {Fate::Refused, "нет персоны «Сидоров»"},
                          {Fate::Refused, "ни бокс, ни подвал"},
                          {Fate::Refused, "повторяет строку 3"},
                          {Fate::Refused, "«40000» вне допустимых пределов; «может» — не «да» и не «нет»"},
                          {Fate::New}});
    writeImport(t.db(), p);
    EXPECT_EQ(value("select owner_id from box where id = 10").toInt(), 2);
    EXPECT_EQ(value("select normativ from box where id = 11").toInt(), 6000);
    // The "да" in the ownership column is stored as property 1.
    EXPECT_EQ(value("select property from box where id = 11").toInt(), 1);
    EXPECT_EQ(value("select prop_date from box where id = 11").toDate(), QDate(2003, 2, 1));
    EXPECT_EQ(value("select owner_id from box where id = -11").toInt(), 1);
    EXPECT_TRUE(value("select owner_id from box where id = 15").isNull());

    // Box and owner are given here by numbers; box 10 already belongs to person 2 after the write,
    // so it is Unchanged.
    const Preview byNumber = preview(RecordKind::Boxes, csvSheet(QStringLiteral("№ бокса;№ персоны\n10;2\n11;9\n")));
    test::expectFates(byNumber, {{Fate::Unchanged}, {Fate::Refused, "нет персоны № 9"}});
    EXPECT_EQ(preview(RecordKind::Boxes, sheet).count(Fate::New), 0) << "a second run adds nothing";
}

TEST_F(PropertyImport, CarsFoundByPlateWhateverLettersItIsTypedIn) {
    const Sheet sheet = csvSheet(QStringLiteral(
        "Гос. номер;Марка;Модель;Год выпуска;ФИО\n"
        "a123bc77;ВАЗ;2107;1990;\n"         // the stored car typed in Latin letters without a space
        "В456ОР 50;Лада;Веста;2019;Петров Пётр\n"
        "в456ор50;Лада;;;\n"
        "Е789КХ 99;;;1850;\n"
        ";Без номера;;;\n"));
    const Preview p = preview(RecordKind::Cars, sheet);
    // Plates are expected to match across Latin and Cyrillic look-alike letters, case and a
    // missing space, so "a123bc77" finds the stored car and "в456ор50" repeats row 3.
    test::expectFates(p, {{Fate::Update},
                          {Fate::New},
                          {Fate::Refused, "повторяет строку 3"},
                          {Fate::Refused, "«1850» вне допустимых пределов"},
                          {Fate::Refused, "нет гос. номера"}});
    writeImport(t.db(), p);
    EXPECT_EQ(count("car"), 2);
    EXPECT_EQ(value("select made_year from car where gos_number = 'А123ВС 77'").toInt(), 1990);
    // The full name "Петров Пётр" picks person 2 alone.
    EXPECT_EQ(value("select owner from car where gos_number = 'В456ОР 50'").toInt(), 2);
    // Both written cars are found Unchanged on the second preview.
    EXPECT_EQ(preview(RecordKind::Cars, sheet).count(Fate::Unchanged), 2);
}

} // namespace
