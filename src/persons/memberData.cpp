/*
 * Builds the datasets of the persons window: their SQL statements, keys, master links, field
 * labels and formats, defaults and the persons list's named filter conditions. The persons list is
 * the master of the owned boxes and of the cars, and the owned boxes are the master of the
 * renters, so the list must be made before those, and the names list before the renters, which
 * look the renter's name up in it. The persons list picks its balance columns once, when it is
 * made, from whether the database keeps per-person totals. Insert and update text for persons and
 * cars is generated from a single column list, so their column and parameter lists cannot drift
 * apart.
 */
#include "memberData.h"

#include "dataset.h"
#include "memberTotals.h"

#include <utility>

namespace tav {

namespace {

// The computed columns of the persons list: balances, box lists and the cars
// parked outside. The balances are the sums of the person's payments of every
// kind but 2 and of kind 2, NULL without such payments. Where the database
// keeps each person's totals (memberTotals.h) they are read from there, which
// costs a post's re-read of the person the same however many payments the
// person has; a database made before them sums the payments.
const QString keptBalances = QStringLiteral(
    " (select iif(sum(t.dues_count) > 0, sum(t.dues), null) from member_totals t"
    " where t.member_id=member.id) balans,"
    " (select iif(sum(t.electricity_count) > 0, sum(t.electricity), null) from member_totals t"
    " where t.member_id=member.id) elbalans,");
// An SQL sum over no rows is NULL, so this form also gives NULL to a person without payments of
// that kind, matching the count check of the kept form.
const QString summedBalances = QStringLiteral(
    " (select sum(amount) from pay where member_id=member.id and kind<>2) balans,"
    " (select sum(amount) from pay where member_id=member.id and kind=2) elbalans,");

// The select and the refresh both use this text, so a refreshed row has the same computed columns
// as a fetched one. The four box lists come from the database's list procedures, and PRESENT
// counts the person's cars with OUT_DOOR = 1. Example: two such cars give PRESENT = 2.
QString memberColumns(bool totalsKept) {
    return QStringLiteral("select MEMBER.*,") + (totalsKept ? keptBalances : summedBalances) +
           QStringLiteral(" (select boxlist from box_list(id)) box_list,"
                          " (select boxlist from under_list(id)) under_list,"
                          " (select boxlist from rent_list(id)) rent_list,"
                          " (select boxlist from rentunder_list(id)) rentunder_list,"
                          " (select count(*) from car where car.owner=id and out_door=1) present"
                          " FROM MEMBER");
}

// The 23 stored columns that insert and update write, in this order.
const QString memberWritten = QStringLiteral(
    "ID, F, I, O, ADRESS, WORK_PLACE, PHONE, PASSPORT_NUMBER, PASSPORT_GRAND, PASSPORT_DATE, CANDIDAT, PHONE2, "
    "CELLPHONE, CELLPHONE2, CHECK_INFO, COMMENT, BD, PHOTO, PASS_DATE, PRIVAT_COMMENT, EMAIL, ENTER_DATE, ATTORNEY");

// "A, B" -> ":A, :B" and "A = :A, B = :B".
QString parameters(const QString& columns) {
    // Splits on ", " exactly, so the lists passed in must use that separator. Example: "ID, F"
    // becomes ":ID, :F".
    QStringList names = columns.split(QStringLiteral(", "));
    for (QString& name : names) name.prepend(u':');
    return names.join(QStringLiteral(", "));
}
// Example: "ID, F" becomes "ID = :ID, F = :F".
QString assignments(const QString& columns) {
    QStringList names = columns.split(QStringLiteral(", "));
    for (QString& name : names) name = name + QStringLiteral(" = :") + name;
    return names.join(QStringLiteral(", "));
}

// Insert columns and values come from the same 23-name list, so their counts always agree. Update
// also writes ID but finds the row by :OLD_ID, so a person's number can change. Refresh appends
// its WHERE after "FROM MEMBER" and so reads back a single person.
Dataset::Statements memberStatements(bool totalsKept) {
    return {
        .select = memberColumns(totalsKept) + QStringLiteral(" order by f,i,o"),
        .insert = QStringLiteral("INSERT INTO MEMBER (%1) VALUES (%2)").arg(memberWritten, parameters(memberWritten)),
        .update = QStringLiteral("UPDATE MEMBER SET %1 WHERE ID = :OLD_ID").arg(assignments(memberWritten)),
        .remove = QStringLiteral("DELETE FROM MEMBER WHERE ID = :OLD_ID"),
        .refresh = memberColumns(totalsKept) + QStringLiteral(" WHERE MEMBER.ID = :OLD_ID"),
    };
}

// A filter of the persons list: the caption, the SQL condition and whether the condition is on
// when the window opens.
struct NamedCondition {
    const char16_t* name;
    const char16_t* text;
    bool enabled;
};

// The garage conditions test box.id > 0 and the basement conditions box.id < 0. So a box numbered
// 0 makes its owner pass "Члены кооператива" but neither owner filter. Among these entries, only
// "Актуальные|1" starts enabled.
const NamedCondition memberConditions[] = {
    {u"Члены кооператива", u"exists (select * from box where box.owner_id=member.id)", false},
    {u"Работники", u"CANDIDAT=1", false},
    {u"Владельцы гаражей", u"exists (select * from box where box.owner_id=member.id and box.id>0)", false},
    {u"Владельцы подвалов", u"exists (select * from box where box.owner_id=member.id and box.id<0)", false},
    {u"Арендаторы", u"exists (select * from renter where member_id=member.id)", false},
    {u"На площадке", u"exists (select * from car where car.owner=member.id and car.out_door=1)", false},
    {u"Постоянные",
     u"exists (select * from car where car.owner=member.id and car.out_door=1 and PERSIST_OUT_DOOR=1)", false},
    {u"Только владельцы гаражей",
     u"exists (select * from box where box.owner_id=member.id and box.id>0) and "
     u"(not exists (select * from box where box.owner_id=member.id and box.id<0))",
     false},
    {u"Только владельцы подвалов",
     u"exists (select * from box where box.owner_id=member.id and box.id<0) and "
     u"(not exists (select * from box where box.owner_id=member.id and box.id>0))",
     false},
    {u"Актуальные|1", u"CHECK_INFO=1", true},
    {u"Бывшие|1", u"CHECK_INFO=0", false},
};

// A size of 0 leaves the field's own size as it is.
struct FieldLook {
    const char16_t* name;
    const char16_t* label;
    int size = 0;
};

// Includes the computed columns (BALANS, the box lists), so they get labels too, although nothing
// writes them.
const FieldLook memberFields[] = {
    {u"ID", u"№ п/п"},
    {u"F", u"Человек|Фамилия", 30},
    {u"I", u"Человек|Имя", 30},
    {u"O", u"Человек|Отчество", 30},
    {u"ADRESS", u"Контакты|Адрес", 200},
    {u"WORK_PLACE", u"Контакты|Место работы", 100},
    {u"PHONE", u"Телефоны|домашний", 20},
    {u"PASSPORT_NUMBER", u"Паспорт|серия и номер", 12},
    {u"PASSPORT_GRAND", u"Паспорт|кем выдан", 300},
    {u"PASSPORT_DATE", u"Паспорт|дата выдачи"},
    {u"CANDIDAT", u"Кандидат"},
    {u"PHONE2", u"Телефоны|рабочий", 20},
    {u"CELLPHONE", u"Телефоны|мобильный", 20},
    {u"CELLPHONE2", u"Телефоны|мобильный-2", 20},
    {u"CHECK_INFO", u"Пропуск"},
    {u"COMMENT", u"Примечание"},
    {u"BD", u"Дата рождения"},
    {u"PHOTO", u"Фото"},
    {u"PASS_DATE", u"Пропуск выдан"},
    {u"BALANS", u"Баланс|общий"},
    {u"ELBALANS", u"Баланс|электричество"},
    {u"BOX_LIST", u"Владелец|боксов", 250},
    {u"UNDER_LIST", u"Владелец|подвалов", 250},
    {u"RENT_LIST", u"Арендатор|боксов", 250},
    {u"RENTUNDER_LIST", u"Арендатор|подвалов", 250},
    {u"PRIVAT_COMMENT", u"Внутренний комментарий"},
    {u"EMAIL", u"E-mail", 50},
    {u"ENTER_DATE", u"Дата вступления"},
    {u"ATTORNEY", u"Дата доверенности"},
};

// The cars' labels. OWNER, ACTUAL, TICKET, SECTOR and N are left as they are here.
const FieldLook carFields[] = {
    {u"GOS_NUMBER", u"Автомобиль|гос. номер", 20},
    {u"MARK", u"Автомобиль|марка", 50},
    {u"MODEL", u"Автомобиль|модель", 50},
    {u"MADE_YEAR", u"Автомобиль|год выпуска"},
    {u"COLOR", u"Автомобиль|цвет", 20},
    {u"OUT_DOOR", u"На площадке|ставит"},
    {u"PERSIST_OUT_DOOR", u"На площадке|постоянно"},
    {u"CARD", u"Карточка", 9},
    {u"V", u"Объем двигателя, л."},
    {u"POWER", u"Мощность, л.с."},
    {u"FUEL", u"Топливо"},
    {u"COMMENT", u"Примечание"},
};

// Every entry sets the label, but only entries with a nonzero size set the size.
template <std::size_t N>
void describe(Dataset& data, const FieldLook (&looks)[N]) {
    for (const FieldLook& look : looks) {
        FieldDef& def = data.field(QString::fromUtf16(look.name));
        def.label = QString::fromUtf16(look.label);
        if (look.size) def.size = look.size;
    }
}

// Gives each named field the same date display format.
void showAsDate(Dataset& data, std::initializer_list<const char*> names) {
    for (const char* name : names) data.field(QString::fromLatin1(name)).displayFormat = QStringLiteral("dd.mm.yyyy");
}

} // namespace

// The persons list, built in one pass: statements, batching, key and generator, field looks,
// defaults and, last, the filter conditions in table order.
Dataset* createMemberList(Database& db, QObject* parent) {
    auto* members = new Dataset(db, QStringLiteral("fdsMember"), parent);
    members->setStatements(memberStatements(hasMemberTotals(db)));
    // The balances and box lists cost the database most: the first screens
    // show at once, the rest follow while the program is idle.
    members->setFetchInBatches(100);
    // New rows take their ID from the generator, and the insert writes that ID.
    members->setGenerator(QStringLiteral("GEN_MEMBER_ID"), QStringLiteral("ID"));
    members->setKeyFields({QStringLiteral("ID")});
    describe(*members, memberFields);
    showAsDate(*members, {"PASSPORT_DATE", "BD", "PASS_DATE", "ENTER_DATE", "ATTORNEY"});
    // Both balances show thousands separators and two decimals, and are edited as plain
    // two-decimal numbers.
    for (const char* balance : {"BALANS", "ELBALANS"}) {
        FieldDef& def = members->field(QString::fromLatin1(balance));
        def.displayFormat = QStringLiteral("#,##0.00");
        def.editFormat = QStringLiteral("0.00");
    }
    // These columns are computed by the select and are absent from the written list, so an edit to
    // them would never be stored.
    for (const char* computed : {"BALANS", "ELBALANS", "BOX_LIST", "UNDER_LIST", "RENT_LIST", "RENTUNDER_LIST", "PRESENT"})
        members->field(QString::fromLatin1(computed)).readOnly = true;
    members->field(QStringLiteral("PRESENT")).visible = false;
    members->field(QStringLiteral("PHOTO")).displayFormat = QStringLiteral("Есть");   // shown while a photo is stored
    // A new person starts neither a candidate nor with CHECK_INFO set, and with today's entry
    // date.
    members->field(QStringLiteral("CANDIDAT")).clientDefault = 0;
    members->field(QStringLiteral("CHECK_INFO")).clientDefault = 0;
    members->field(QStringLiteral("ENTER_DATE")).clientDefault = QStringLiteral("current_date");
    for (const NamedCondition& c : memberConditions)
        members->addCondition(QString::fromUtf16(c.name), QString::fromUtf16(c.text), c.enabled);
    return members;
}

// Has only a select, so this list is read and never edited. The id after the name keeps namesakes
// in a fixed order.
Dataset* createMemberNames(Database& db, QObject* parent) {
    auto* names = new Dataset(db, QStringLiteral("fdsMemberList"), parent);
    // The full name tells namesakes apart in the renters' drop-down.
    names->setStatements({.select = QStringLiteral("select id, fio(f,i,o) fio, "
                                                   "trim(f || ' ' || coalesce(i, '') || ' ' || coalesce(o, '')) full_name "
                                                   "from member order by cast(fio(f,i,o) as varchar(100)), id")});
    return names;
}

// The select's :id takes the ID of the current person in the master list. Update and remove find
// the box by :OLD_ID, so the box number itself may be changed, but refresh reads it back by the
// new :ID. HISTORY and CATEGORY_ID are not written by the update.
Dataset* createBoxOwner(Database& db, Dataset* members, QObject* parent) {
    auto* boxes = new Dataset(db, QStringLiteral("fdsBoxOwner"), parent);
    boxes->setStatements({
        .select = QStringLiteral("SELECT * FROM box where owner_id=:id"),
        .insert = QStringLiteral("INSERT INTO BOX (ID, OWNER_ID, COMMENT, NORMATIV, PROP_DATE) "
                                 "VALUES (:ID, :OWNER_ID, :COMMENT, :NORMATIV, :PROP_DATE)"),
        .update = QStringLiteral("UPDATE BOX SET ID = :ID, OWNER_ID = :OWNER_ID, COMMENT = :COMMENT, "
                                 "NORMATIV = :NORMATIV, PROP_DATE = :PROP_DATE WHERE ID = :OLD_ID"),
        .remove = QStringLiteral("DELETE FROM BOX WHERE ID = :OLD_ID"),
        .refresh = QStringLiteral("SELECT * FROM box WHERE ID = :ID"),
    });
    boxes->setKeyFields({QStringLiteral("ID")});
    boxes->setMaster(members);
    boxes->field(QStringLiteral("ID")).label = QStringLiteral("№ п/п");
    boxes->field(QStringLiteral("ID")).required = true;
    boxes->field(QStringLiteral("OWNER_ID")).visible = false;
    boxes->field(QStringLiteral("CATEGORY_ID")).visible = false;
    boxes->field(QStringLiteral("COMMENT")).label = QStringLiteral("Примечание");
    boxes->field(QStringLiteral("HISTORY")).label = QStringLiteral("История");
    boxes->field(QStringLiteral("PROP_DATE")).displayFormat = QStringLiteral("dd.mm.yyyy");
    return boxes;
}

// A renter row has no ID of its own: the pair BOX_ID, MEMBER_ID is the key, and update and remove
// find the row by the old pair. RentFIO shows the FIO of the names row whose ID equals MEMBER_ID,
// 100 wide, captioned "Арендатор".
Dataset* createBoxRenters(Database& db, Dataset* boxes, Dataset* names, QObject* parent) {
    auto* renters = new Dataset(db, QStringLiteral("fdsRenters"), parent);
    renters->setStatements({
        .select = QStringLiteral("select * from renter where box_id=:mas_id"),
        .insert = QStringLiteral("INSERT INTO RENTER (BOX_ID, MEMBER_ID) VALUES (:BOX_ID, :MEMBER_ID)"),
        .update = QStringLiteral("UPDATE RENTER SET BOX_ID = :BOX_ID, MEMBER_ID = :MEMBER_ID "
                                 "WHERE BOX_ID = :OLD_BOX_ID and MEMBER_ID = :OLD_MEMBER_ID"),
        .remove = QStringLiteral("DELETE FROM RENTER WHERE BOX_ID = :OLD_BOX_ID and MEMBER_ID = :OLD_MEMBER_ID"),
        .refresh = QStringLiteral("select * from renter where BOX_ID = :BOX_ID and MEMBER_ID = :MEMBER_ID"),
    });
    renters->setKeyFields({QStringLiteral("BOX_ID"), QStringLiteral("MEMBER_ID")});
    renters->setMaster(boxes);
    renters->addLookup(QStringLiteral("RentFIO"), QStringLiteral("MEMBER_ID"), names, QStringLiteral("ID"),
                       QStringLiteral("FIO"), QStringLiteral("Арендатор"))
        .size = 100;
    return renters;
}

// The plate, GOS_NUMBER, is left out of the written list and added only to the insert. Cars are
// ordered with ACTUAL descending, so cars in use come first; a new car starts with ACTUAL true,
// neither parking outside nor permanently so, and with fuel code 0.
Dataset* createPersonCars(Database& db, Dataset* members, QObject* parent) {
    auto* cars = new Dataset(db, QStringLiteral("fdsCar"), parent);
    const QString written = QStringLiteral("MARK, MODEL, MADE_YEAR, COLOR, OWNER, OUT_DOOR, PERSIST_OUT_DOOR, CARD, "
                                           "V, POWER, FUEL, ACTUAL, TICKET, SECTOR, N, COMMENT");
    cars->setStatements({
        .select = QStringLiteral("SELECT * FROM car where owner=:id order by actual desc"),
        .insert = QStringLiteral("INSERT INTO CAR (GOS_NUMBER, %1) VALUES (:GOS_NUMBER, %2)")
                      .arg(written, parameters(written)),
        // The plate is the key and is never written by an update: a stored car keeps its plate.
        .update = QStringLiteral("UPDATE CAR SET %1 WHERE GOS_NUMBER = :OLD_GOS_NUMBER").arg(assignments(written)),
        .remove = QStringLiteral("DELETE FROM CAR WHERE GOS_NUMBER = :OLD_GOS_NUMBER"),
        .refresh = QStringLiteral("SELECT * FROM car WHERE GOS_NUMBER = :OLD_GOS_NUMBER"),
    });
    cars->setKeyFields({QStringLiteral("GOS_NUMBER")});
    cars->setMaster(members);
    describe(*cars, carFields);
    cars->field(QStringLiteral("OWNER")).visible = false;
    // Engine volume is shown with one decimal.
    cars->field(QStringLiteral("V")).displayFormat = QStringLiteral("#,##0.0");
    cars->field(QStringLiteral("V")).editFormat = QStringLiteral("0.0");
    cars->field(QStringLiteral("OUT_DOOR")).clientDefault = 0;
    cars->field(QStringLiteral("PERSIST_OUT_DOOR")).clientDefault = 0;
    cars->field(QStringLiteral("FUEL")).clientDefault = 0;
    cars->field(QStringLiteral("ACTUAL")).clientDefault = QStringLiteral("True");
    return cars;
}

} // namespace tav
