/*
 * Tests the saved column layout of data grids: a record of nine integers per column, its
 * comma-separated text, the section and value names built from window, containers and grid, and
 * saving and restoring whole column lists through a settings file. Restoring applies only the
 * chosen fields of stored records onto the design-time columns. It moves columns only when
 * position is chosen.
 */
#include "columnLayout.h"
#include "qtPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Builds a record from nine integers in the order format writes them. The tests show the first
// four are position, width, sort marker and visible flag.
ColumnLayoutRecord record(std::array<int, 9> f)
{
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
}

TEST(ColumnLayoutRecord, FormatsNineNumbersInTheirOrder)
{
    EXPECT_EQ(record({2, 120, 1, 0, 3, 7, 150, 1, 2}).format(), QStringLiteral("2,120,1,0,3,7,150,1,2"));
    EXPECT_EQ(record({0, -1, 0, 1, 0, 0, 0, 0, 0}).format(), QStringLiteral("0,-1,0,1,0,0,0,0,0"));
}

// Reading overwrites the current record field by field. Fields may be split by commas or blanks.
// An empty, non-integer or overflowing field keeps its current value, missing trailing fields keep
// theirs, and fields past the ninth are ignored.
TEST(ColumnLayoutRecord, ReadsTolerantlyOverTheCurrentValues)
{
    const ColumnLayoutRecord current = record({5, 64, 2, 0, 1, 8, 90, 3, 4});
    struct Case {
        const char *text;
        std::array<int, 9> expected;
    };
    const Case cases[] = {
        {"2,120,0,1,0,7,0,0,1", {2, 120, 0, 1, 0, 7, 0, 0, 1}},
        {"2,120,0,1", {2, 120, 0, 1, 1, 8, 90, 3, 4}},
        {"2 120 0 1", {2, 120, 0, 1, 1, 8, 90, 3, 4}},
        {" 2 , 120,\t0 ,1 ", {2, 120, 0, 1, 1, 8, 90, 3, 4}},
        {"2,,0", {2, 64, 0, 0, 1, 8, 90, 3, 4}},
        {"x,120,1.5,1", {5, 120, 2, 1, 1, 8, 90, 3, 4}},
        {"1,2,3,4,5,6,7,8,9,10,11", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"", {5, 64, 2, 0, 1, 8, 90, 3, 4}},
        {"99999999999,120", {5, 120, 2, 0, 1, 8, 90, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ColumnLayoutRecord read = current;
        read.read(QString::fromUtf8(c.text));
        EXPECT_EQ(read, record(c.expected));
    }
}

TEST(ColumnLayoutRecord, FormattedTextReadsBackTheSame)
{
    const ColumnLayoutRecord written = record({3, 85, 2, 0, 1, 12, 200, 1, 2});
    ColumnLayoutRecord read;
    read.read(written.format());
    EXPECT_EQ(read, written);
}

// Without containers the window and grid names are joined directly; containers are joined with
// dots between them and the grid.
TEST(ColumnLayoutNames, SectionJoinsWindowContainersAndGrid)
{
    EXPECT_EQ(columnLayoutSection(QStringLiteral("TfrmBox"), {}, QStringLiteral("DBGridEh6")),
              QStringLiteral("TfrmBoxDBGridEh6"));
    EXPECT_EQ(columnLayoutSection(QStringLiteral("TfrmMember"),
                                  {QStringLiteral("PageControl1"), QStringLiteral("TabSheet2")},
                                  QStringLiteral("DBGridEh3")),
              QStringLiteral("TfrmMemberPageControl1.TabSheet2.DBGridEh3"));
    EXPECT_EQ(columnValueName(QStringLiteral("DBGridEh6"), QStringLiteral("ФИО")),
              QStringLiteral("DBGridEh6.ФИО"));
}

class ColumnLayoutStoreTest : public testing::Test {
protected:
    static std::vector<LayoutColumn> design(const QStringList &fields)
    {
        std::vector<LayoutColumn> columns;
        for (const QString &field : fields)
            columns.push_back({field, record({static_cast<int>(columns.size()), 64, 0, 1, 0, 7, 0, 0, 1})});
        return columns;
    }

    static QStringList order(const std::vector<LayoutColumn> &columns)
    {
        QStringList fields;
        for (const LayoutColumn &column : columns)
            fields << column.fieldName;
        return fields;
    }

    // Writes raw text for one column straight into the file, so tests can plant partial or odd
    // records.
    void store(const QString &field, const char *text)
    {
        settings.writeText(section, columnValueName(grid, field), QString::fromUtf8(text));
    }

    std::vector<LayoutColumn> restore(const QStringList &fields, LayoutFields chosen)
    {
        return restoreColumnLayout(settings, section, grid, design(fields), chosen);
    }

    // Each test gets a fresh temporary folder, so the settings file starts empty; the store is
    // declared after the folder because it is built from the folder's path.
    QTemporaryDir folder;
    SettingsStore settings{folder.filePath(QStringLiteral("tav.ini"))};
    const QString section = QStringLiteral("TfrmBoxDBGridEh6");
    const QString grid = QStringLiteral("DBGridEh6");
};

TEST_F(ColumnLayoutStoreTest, SavingWritesOneRecordPerColumnAndDropsStaleOnes)
{
    store(QStringLiteral("REMOVED"), "4,50,0,1,0,7,0,0,1");
    std::vector<LayoutColumn> columns = design({QStringLiteral("ID"), QStringLiteral("ФИО")});
    columns[1].layout.width = 200;
    columns[1].layout.sortMarker = kDescending;
    columns[0].layout.position = 9; // the place in the list counts, not a stale number

    // The saved position is the column's index in the list, so the stale 9 on ID is written as 0.
    // The record for REMOVED, which is not in the list, is dropped.
    ASSERT_TRUE(saveColumnLayout(settings, section, grid, columns));

    const SettingsStore reopened(settings.filePath());
    EXPECT_EQ(reopened.readText(section, QStringLiteral("DBGridEh6.ID")), QStringLiteral("0,64,0,1,0,7,0,0,1"));
    EXPECT_EQ(reopened.readText(section, QStringLiteral("DBGridEh6.ФИО")), QStringLiteral("1,200,2,1,0,7,0,0,1"));
    EXPECT_FALSE(reopened.read(section, QStringLiteral("DBGridEh6.REMOVED")));
}

TEST_F(ColumnLayoutStoreTest, AStoredRecordPutsItsColumnInPlaceWithTheChosenFields)
{
    // Only four fields are stored, so the rest come from the design record. A moves to place 2,
    // the others close up and are renumbered, so B now has position 0.
    store(QStringLiteral("A"), "2,120,1,0");
    const auto columns = restore({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                 kRegisterWindowLayout);

    EXPECT_EQ(order(columns), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    const ColumnLayoutRecord &a = columns[2].layout;
    EXPECT_EQ(a.position, 2);
    EXPECT_EQ(a.width, 120);
    EXPECT_EQ(a.visible, 0);
    EXPECT_EQ(a.sortMarker, kUnsorted) << "register windows do not restore sort markers";
    EXPECT_EQ(columns[0].layout, record({0, 64, 0, 1, 0, 7, 0, 0, 1}));
}

TEST_F(ColumnLayoutStoreTest, TheMainWindowRestoresSortMarkersButNotVisibility)
{
    store(QStringLiteral("A"), "0,120,1,0");
    const auto columns = restore({QStringLiteral("A")}, kMainWindowLayout);

    // The stored sort marker 1 reads as ascending here, while the stored visible flag 0 is ignored
    // and the design value 1 stays.
    EXPECT_EQ(columns[0].layout.sortMarker, kAscending);
    EXPECT_EQ(columns[0].layout.visible, 1);
    EXPECT_EQ(columns[0].layout.width, 120);
}

TEST_F(ColumnLayoutStoreTest, ColumnsArePlacedBySavedPositions)
{
    struct Case {
        const char *what;
        std::vector<std::pair<QString, const char *>> stored;
        QStringList expected;
    };
    const QStringList design = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Stored positions are applied from the lowest place up, each moving its column into that
    // place in the current list: with D at 0 and A at 1, D goes first and A lands behind it.
    // Places past the end clamp to the end, and negative ones to the start.
    const Case cases[] = {
        {"a full saved order", {{"A", "3"}, {"B", "2"}, {"C", "1"}, {"D", "0"}}, {"D", "C", "B", "A"}},
        {"columns without a record stay where the moves leave them", {{"D", "0"}}, {"D", "A", "B", "C"}},
        {"lower places are taken first", {{"A", "1"}, {"D", "0"}}, {"D", "A", "B", "C"}},
        {"places beyond the grid go to its end", {{"A", "40"}}, {"B", "C", "D", "A"}},
        {"negative places go to its start", {{"C", "-2"}}, {"C", "A", "B", "D"}},
        {"a record without a position keeps the column's place", {{"B", ",90"}}, design},
        {"nothing stored", {}, design},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the section first so records from the previous case do not leak in.
        settings.eraseSection(section);
        for (const auto &[field, text] : c.stored)
            store(field, text);
        EXPECT_EQ(order(restore(design, kRegisterWindowLayout)), c.expected);
    }
}

TEST_F(ColumnLayoutStoreTest, WithoutPositionChosenTheOrderStays)
{
    store(QStringLiteral("A"), "1,120");
    // With only the width chosen, the stored position 1 is ignored and the design order stays.
    const auto columns = restore({QStringLiteral("A"), QStringLiteral("B")}, LayoutField::Width);

    EXPECT_EQ(order(columns), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(columns[0].layout.width, 120);
}

TEST_F(ColumnLayoutStoreTest, ASavedLayoutRestoresAfterTheDesignChanged)
{
    std::vector<LayoutColumn> arranged = design({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")});
    arranged[0].layout.width = 30;
    arranged[2].layout.visible = 0;
    saveColumnLayout(settings, section, grid, arranged);

    // Columns are matched by field name, not design order, so the saved order C, A, B returns. NEW
    // has no record and ends last with position 3.
    const auto columns = restore({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("NEW"), QStringLiteral("C")},
                                 kRegisterWindowLayout);
    EXPECT_EQ(order(columns), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("NEW")}));
    EXPECT_EQ(columns[0].layout.width, 30);
    EXPECT_EQ(columns[2].layout.visible, 0);
    EXPECT_EQ(columns[3].layout.position, 3);
}

} // namespace
} // namespace tav
