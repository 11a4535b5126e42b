// A spreadsheet typed by hand and saved by LibreOffice (fixtures/handTyped.ods
// and .xlsx, both saved from handTyped.fods): a merged title row above the
// titles, "ФИО" in one column, dates as dates and as text, amounts as numbers
// and as text, a total row at the end (passed over). Every mistake is named.
#include "importFixture.h"
#include "refusedRows.h"

using namespace tav;
using namespace tav::import;

namespace {

struct HandTyped : test::ImportFixture, ::testing::WithParamInterface<const char*> {
    Workbook book = readWorkbook(QStringLiteral(TAV_IMPORT_FIXTURES "/handTyped.") + QString::fromLatin1(GetParam()));

    const Sheet& sheet(const QString& name) {
        for (const Sheet& s : book.sheets)
            if (s.name == name) return s;
        throw std::runtime_error("no such sheet");
    }
};

TEST_P(HandTyped, PersonsThenTheirPaymentsWithEveryMistakeNamed) {
    addPerson(7, QStringLiteral("Кузнецов"), QStringLiteral("Алексей"), QStringLiteral("Петрович"));
    addPerson(8, QStringLiteral("Кузнецов"), QStringLiteral("Алексей"), QStringLiteral("Петрович"));
    const Preview persons = preview(RecordKind::Persons, sheet(QStringLiteral("Члены")));
    EXPECT_EQ(persons.match.headerRow, 2) << "the merged title and the empty row are passed over";
    test::expectFates(persons, {{Fate::New},
                                {Fate::Refused, "«31.02.1975» — нет такой даты"},
                                {Fate::New},
                                {Fate::Refused, "подходит к нескольким персонам: № 7, № 8"},
                                {Fate::Refused, "повторяет строку 4"},
                                {Fate::Refused, "нет фамилии"}});
    EXPECT_EQ(persons.rows[0].values.value("BD"), QDate(1960, 2, 1));
    EXPECT_EQ(persons.rows[2].values.value("ADRESS"), QStringLiteral("пр. Мира, \"5\""));
    writeImport(t.db(), persons);
    // The refused rows keep a stored date a date, so the corrected file reads back.
    const Sheet refused = readCsv(refusedRowsCsv(sheet(QStringLiteral("Члены")), persons)).sheets.first();
    ASSERT_EQ(refused.rows.size(), 5);
    EXPECT_EQ(refused.rows[3][0].text, QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(refused.rows[3][1].text, QStringLiteral("01.02.1960"));
    EXPECT_EQ(refused.rows[3][2].text, QStringLiteral("8 916 123-45-67"));

    const Preview payments = preview(RecordKind::Payments, sheet(QStringLiteral("Взносы")));
    test::expectFates(payments, {{Fate::New},
                                 {Fate::New},
                                 {Fate::Refused, "сумма «15О0» — не число"},
                                 {Fate::Refused, "«32.03.2024» — нет такой даты"},
                                 {Fate::Refused, "подходит к нескольким персонам"},
                                 {Fate::Refused, "нет персоны «Смирнов Олег»"},
                                 {Fate::Refused, "повторяет строку 3"}});
    writeImport(t.db(), payments);
    EXPECT_EQ(kopecks("select sum(p.amount) from pay p join member m on m.id = p.member_id where m.f = 'Иванов'"), 300000);
}

INSTANTIATE_TEST_SUITE_P(SavedByLibreOffice, HandTyped, ::testing::Values("ods", "xlsx"));

} // namespace
