/*
 * Checks the import path from a sheet to the database for persons and payments. A CSV sheet is
 * read, its header row found and its columns matched to fields, and then buildPreview gives each
 * data row a fate: New, Update, Unchanged, or Refused with a reason in Russian. The preview is
 * expected to write nothing; only writeImport changes tables, and it applies the whole plan or
 * none of it. Tests that write then preview the same sheet again to show nothing is added twice.
 * Other tests cover the CSV of refused rows fed back in and column matching on its own.
 */
#include "importFixture.h"
#include "refusedRows.h"

using namespace tav;
using namespace tav::import;
using test::ExpectedFate;

namespace {

// Person 1 has a birth date and owns box 10, while persons 2 and 3 carry the very same full name,
// so a lookup by that name finds two matches.
struct PersonsImport : test::ImportFixture {
    void SetUp() override {
        addPerson(1, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), QDate(1960, 2, 1));
        addPerson(2, QStringLiteral("Кузнецов"), QStringLiteral("Алексей"), QStringLiteral("Петрович"));
        addPerson(3, QStringLiteral("Кузнецов"), QStringLiteral("Алексей"), QStringLiteral("Петрович"));
        t.db().execute(QStringLiteral("insert into box (id, owner_id) values (10, 1)"));
    }
};

TEST_F(PersonsImport, EveryRowGetsItsFateAndTheReasonInRussian) {
    const Sheet sheet = csvSheet(QStringLiteral(
        "Список членов кооператива;;\n"
        ";;\n"
        "ФИО;Дата рождения;Телефон\n"
        "Иванов Иван Иванович;01.02.1960;111-22-33\n"      // the stored person, a new phone
        "Иванов Иван Иванович;01.02.1960;111-22-33\n"      // the same person again
        "Петров  Пётр Петрович;;\n"                        // new
        "Кузнецов Алексей Петрович;;\n"                    // two namesakes stored
        "Кузнецов Алексей Петрович;03.04.1971;\n"          // a birth date does not tell stored namesakes without one apart
        "Сидоров Семён;32.01.1980;\n"
        ";;555\n"
        "Оченьдлиннаяфамилиякотораяневлезает Иван;;\n"
        "Ли Сунь 李;;\n"
        "Смирнов Олег;1.2.80;\"1 000\"\n"));
    // Two lines sit above the titles, so the header is found at row index 2 and the first data row
    // is source row 3, shown as row 4 in reasons and in the context of expectFates; hence the
    // second Иванов line "repeats row 4".
    const Preview p = preview(RecordKind::Persons, sheet);
    EXPECT_EQ(p.key, QStringLiteral("FIO"));
    EXPECT_EQ(p.match.headerRow, 2);
    test::expectFates(p, {{Fate::Update},
                          {Fate::Refused, "повторяет строку 4"},
                          {Fate::New},
                          {Fate::Refused, "№ 2, № 3"},
                          {Fate::Refused, "№ 2, № 3"},
                          {Fate::Refused, "«32.01.1980» — нет такой даты"},
                          {Fate::Refused, "нет фамилии"},
                          {Fate::Refused, "длиннее 30 знаков"},
                          {Fate::Refused, "кодировке базы"},
                          {Fate::New}});
    // The double space in "Петров  Пётр" still splits the name into surname and first name.
    EXPECT_EQ(p.rows[2].values.value("I"), QStringLiteral("Пётр"));
    // "1.2.80" is taken as 1 February 1980, so single-digit day and month and a two-digit year are
    // accepted.
    EXPECT_EQ(p.rows[9].values.value("BD"), QDate(1980, 2, 1));
    EXPECT_EQ(count("member"), 3) << "a preview writes nothing";

    // Of ten row plans, Петров and Смирнов are added and Иванов is updated with the phone, while
    // the other seven are refused; refused rows are counted, not written.
    const ImportTotals totals = writeImport(t.db(), p);
    EXPECT_EQ(totals.added, 2);
    EXPECT_EQ(totals.updated, 1);
    EXPECT_EQ(totals.refused, 7);
    EXPECT_EQ(value("select phone from member where id = 1"), QStringLiteral("111-22-33"));
    // The test expects the newly added Петров to carry check_info = 1.
    EXPECT_EQ(value("select count(*) from member where f = 'Петров' and o = 'Петрович' and check_info = 1").toInt(), 1);

    // The same file again adds and changes nothing.
    const Preview again = preview(RecordKind::Persons, sheet);
    // The three written rows (Иванов, Петров, Смирнов) now match stored records with equal values,
    // so they come back Unchanged and the seven refusals stay; the member count stays at 3 stored
    // plus 2 added.
    EXPECT_EQ(again.count(Fate::New) + again.count(Fate::Update), 0);
    EXPECT_EQ(again.count(Fate::Unchanged), 3);
    writeImport(t.db(), again);
    EXPECT_EQ(count("member"), 5);
}

TEST_F(PersonsImport, ByNumberTheFileKeepsItsNumbersAndNewOnesComeAfterThem) {
    const Sheet sheet = csvSheet(QStringLiteral("№ п/п;Фамилия;Имя;Отчество\n"
                                                "1;Иванов;Иван;Иваныч\n"
                                                "50;Новиков;Ник;\n"
                                                ";Безномерный;;\n"
                                                "50;Двойник;;\n"
                                                "0;Нулевой;;\n"));
    const Preview p = preview(RecordKind::Persons, sheet);
    // A "№ п/п" column makes the person number the key instead of the full name.
    EXPECT_EQ(p.key, QStringLiteral("ID"));
    // The header is row index 0, so the first "50" line is row 3 in reasons and the second "50"
    // repeats it; 0 lies outside the allowed numbers.
    test::expectFates(p, {{Fate::Update},
                          {Fate::New},
                          {Fate::Refused, "нет № п/п"},
                          {Fate::Refused, "повторяет строку 3"},
                          {Fate::Refused, "вне допустимых пределов"}});
    writeImport(t.db(), p);
    EXPECT_EQ(value("select o from member where id = 1"), QStringLiteral("Иваныч"));
    EXPECT_EQ(value("select f from member where id = 50"), QStringLiteral("Новиков"));
    // Number 50 from the file is inserted as given, and the id generator is expected to move past
    // it so later numbers do not collide with it.
    EXPECT_GT(t.db().nextValue(QStringLiteral("GEN_MEMBER_ID")), 50) << "the generator moved past the file's numbers";

    // By name the same sheet finds Иванов by name: the number column is left alone.
    const Preview byName = preview(RecordKind::Persons, sheet, QStringLiteral("FIO"));
    // After the write, Иванов's patronymic is already Иваныч, so the row found by name changes
    // nothing.
    EXPECT_EQ(byName.rows[0].fate, Fate::Unchanged);
    // GOS_NUMBER is not a key of persons, so asking for it throws.
    EXPECT_THROW(preview(RecordKind::Persons, sheet, QStringLiteral("GOS_NUMBER")), ImportError);
}

TEST_F(PersonsImport, AFailureInTheMiddleWritesNothing) {
    const Sheet sheet = csvSheet(QStringLiteral("№ п/п;Фамилия;Телефон\n1;Иванов;999\n20;Первый;\n21;Второй;\n22;Третий;\n"));
    const Preview p = preview(RecordKind::Persons, sheet);
    // Person 1 is an Update with phone 999, and numbers 20, 21 and 22 are New.
    ASSERT_EQ(p.count(Fate::New), 3);
    // Somebody else takes number 21 between the preview and the write.
    const auto other = t.connectAgain();
    // A second connection takes number 21 first, so the insert planned for it fails inside
    // writeImport.
    other->execute(QStringLiteral("insert into member (id, f) values (21, 'Чужой')"));
    EXPECT_ANY_THROW(writeImport(t.db(), p));
    // Neither neighbouring insert remains, and the phone update of person 1 is undone too, so the
    // write is expected to be all or nothing.
    EXPECT_EQ(value("select count(*) from member where id in (20, 22)").toInt(), 0);
    EXPECT_TRUE(value("select phone from member where id = 1").isNull()) << "the update before the failure went back";

    // A person deleted since the preview fails the update the same way.
    const Preview later = preview(RecordKind::Persons, csvSheet(QStringLiteral("№ п/п;Фамилия\n30;Новый\n3;Кузнецова\n")));
    // Person 3 is planned as an Update; deleting it before the write leaves the update no row to
    // change, and that is expected to throw and undo the insert of number 30 as well.
    other->execute(QStringLiteral("delete from member where id = 3"));
    EXPECT_ANY_THROW(writeImport(t.db(), later));
    EXPECT_EQ(value("select count(*) from member where id = 30").toInt(), 0);
}

TEST_F(PersonsImport, PaymentsWithTheirPersonsBoxesAndKinds) {
    const Sheet sheet = csvSheet(QStringLiteral(
        "Дата;ФИО;Сумма;Вид;Бокс\n"
        "01.03.2024;Иванов Иван Иванович;1 500,00;Членские взносы;10\n"
        "01.03.2024;Иванов И. И.;1500;1;\n"                  // the same day and amount, but no box: a second payment
        "01.03.2024;Иванов И.И.;1500;1;\n"                   // typed twice
        "02.03.2024;Кузнецов А.П.;100;;\n"
        "02.03.2024;Иванов Иван Иванович;15о0;;\n"
        "02.03.2024;Иванов Иван Иванович;100;9;77\n"
        "02.03.2024;Иванов Иван Иванович;100;Штраф;\n"
        "02.03.2024;Никто Никтович;100;;\n"
        "02.03.2024 10:30;Иванов Иван Иванович;-250,5;2;\n"
        ";Иванов Иван Иванович;;;\n"
        ";Итого;4250,5;;\n"));                             // a total row is no record
    const Preview p = preview(RecordKind::Payments, sheet);
    // Payments are keyed by the person they belong to.
    EXPECT_EQ(p.key, QStringLiteral("PERSON"));
    // Ten plans come from eleven data lines, because the "Итого" total line gets no plan at all.
    // The third line repeats sheet row 3, and Кузнецов А.П. matches both stored namesakes. The
    // last plan joins its two reasons with "; ".
    test::expectFates(p, {{Fate::New},
                          {Fate::New},
                          {Fate::Refused, "повторяет строку 3"},
                          {Fate::Refused, "подходит к нескольким персонам: № 2, № 3"},
                          {Fate::Refused, "сумма «15о0» — не число"},
                          {Fate::Refused, "нет бокса № 77"},
                          {Fate::Refused, "неизвестный вид платежа «Штраф»"},
                          {Fate::Refused, "нет персоны «Никто Никтович»"},
                          {Fate::New},
                          {Fate::Refused, "нет даты; нет суммы"}});
    writeImport(t.db(), p);
    EXPECT_EQ(count("pay"), 3);
    // The two 1500 payments of kind 1 sum to 3000.00, that is 300000 kopecks; the -250,5 of kind 2
    // gives -25050.
    EXPECT_EQ(kopecks("select sum(amount) from pay where member_id = 1 and kind <> 2"), 300000);
    EXPECT_EQ(kopecks("select sum(amount) from pay where member_id = 1 and kind = 2"), -25050);
    // The time typed after the date is kept in the stamp.
    EXPECT_EQ(value("select stamp from pay where kind = 2").toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(10, 30)));

    const Preview again = preview(RecordKind::Payments, sheet);
    EXPECT_EQ(again.count(Fate::New) + again.count(Fate::Update), 0);
    // The three payments already written are found Unchanged, so nothing is added twice.
    EXPECT_EQ(again.count(Fate::Unchanged), 3);
    writeImport(t.db(), again);
    EXPECT_EQ(count("pay"), 3);
}

TEST_F(PersonsImport, TheRefusedRowsComeBackCorrectedAndOnlyTheyGoIn) {
    const Sheet sheet = csvSheet(QStringLiteral("ФИО;Дата;Сумма\n"
                                                "Иванов Иван Иванович;01.03.2024;100\n"
                                                "Иванов Иван Иванович;01.03.2024;2ОО\n"
                                                "Иванов Иван Иванович;01.03.2024;\"1;5\"\n"));
    const Preview p = preview(RecordKind::Payments, sheet);
    writeImport(t.db(), p);
    // The refused CSV holds the header and the two refused lines only, each with an added last
    // column "Причина" carrying its reason.
    const QByteArray refused = refusedRowsCsv(sheet, p);
    // The file starts with a UTF-8 byte order mark.
    ASSERT_TRUE(refused.startsWith("\xEF\xBB\xBF"));
    Sheet corrected = readCsv(refused).sheets.first();
    ASSERT_EQ(corrected.rows.size(), 3);
    EXPECT_EQ(corrected.rows[0].last().text, QStringLiteral("Причина"));
    // The "1;5" cell must come back as one cell, so its semicolon is quoted on the way out.
    EXPECT_EQ(corrected.rows[2][2].text, QStringLiteral("1;5"));
    EXPECT_TRUE(corrected.rows[1][3].text.contains(QStringLiteral("«2ОО»")));
    // This stands in for the user correcting the amount of the first refused row.
    corrected.rows[1][2].text = QStringLiteral("200");
    const Preview second = preview(RecordKind::Payments, corrected);
    // The corrected row goes in and the "1;5" row is refused again; the sum becomes 100 + 200 =
    // 300.00, or 30000 kopecks.
    test::expectFates(second, {{Fate::New}, {Fate::Refused, "не число"}});
    writeImport(t.db(), second);
    EXPECT_EQ(kopecks("select sum(amount) from pay"), 30000);
}

TEST(ColumnMatch, TitlesOfTheProgramAndOfPeople) {
    // The sheet is built from cells directly, and row 0 holds only a report title.
    const Sheet sheet{QString(),
                      {{{Cell::Kind::Text, QStringLiteral("Отчёт")}},
                       {{Cell::Kind::Text, QStringLiteral("Человек|Фамилия")},
                        {Cell::Kind::Text, QStringLiteral(" Телефоны | мобильный ")},
                        {Cell::Kind::Text, QStringLiteral("Паспорт|серия и номер")},
                        {Cell::Kind::Text, QStringLiteral("ДАТА РОЖДЕНИЯ:")},
                        {Cell::Kind::Text, QStringLiteral("фамилия")},
                        {Cell::Kind::Text, QStringLiteral("Любимый цвет")},
                        {Cell::Kind::Text, QStringLiteral("E-mail")}}}};
    const ImportKind& persons = importKind(RecordKind::Persons);
    ASSERT_EQ(findHeaderRow(persons, sheet), 1);
    const ColumnMatch match = matchColumns(persons, sheet, 1);
    // Titles still match with a group part before '|', spaces around it, capitals and a trailing
    // colon. The second surname column and the unknown "Любимый цвет" both get "".
    EXPECT_EQ(match.fields, (QStringList{"F", "CELLPHONE", "PASSPORT_NUMBER", "BD", "", "", "EMAIL"}))
        << "a second column for the same field is left out";
    const QString stored = storedFields(match.fields);
    // storedFields saves the matching as text. Read back over 7 columns, entries for a column past
    // the end, an unknown field and a non-numeric index are expected to change nothing.
    EXPECT_EQ(fieldsFromStored(persons, stored + QStringLiteral(";9=F;1=NOPE;x=I"), 7), match.fields);
    // shapeKey is expected to be equal for titles that differ only in case, in spaces around '|',
    // in a trailing colon, or in '|' or '-' written as a space.
    EXPECT_EQ(shapeKey(persons, titlesOf(sheet, 1)),
              shapeKey(persons, {"человек фамилия", "Телефоны|мобильный", "Паспорт|серия и номер", "Дата рождения",
                                 "Фамилия", "любимый цвет", "e mail"}));
    // Titles of other kinds: a car plate under a group title, and "Дата, время" for a payment
    // stamp.
    EXPECT_EQ(fieldForTitle(importKind(RecordKind::Cars), QStringLiteral("Автомобиль|гос. номер")), QStringLiteral("GOS_NUMBER"));
    EXPECT_EQ(fieldForTitle(importKind(RecordKind::Payments), QStringLiteral("Дата, время")), QStringLiteral("STAMP"));
}

TEST_F(PersonsImport, AMissingColumnIsNamedBeforeAnyRow) {
    // A sheet missing a required column (the payment date, or the person's surname) makes preview
    // throw instead of planning rows.
    EXPECT_THROW(preview(RecordKind::Payments, csvSheet(QStringLiteral("ФИО;Сумма\nИванов;1\n"))), ImportError);
    EXPECT_THROW(preview(RecordKind::Persons, csvSheet(QStringLiteral("Телефон\n1\n"))), ImportError);
}

} // namespace
