/*
 * Checks the grid's cell helpers. LightenColor blends each channel towards white. CommonCellParams
 * picks a row's background from the row number, a read-only flag and a filtering flag, and its
 * filtering and read-only colours are the lightened results tested first. FillPickList fills a
 * column's pick list with distinct, trimmed values, filtered by a condition with bound parameters.
 */
#include "gridCells.h"
#include "gridColumn.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;

// Each channel moves by the given percent of its distance to 255. For 196 at 70 percent that is
// 196 + 59 × 0.7 = 237.3, shown as 237. At 0 percent the colour is unchanged, and at 100 percent
// it is white.
TEST(LightenColor, MovesEachChannelTowardsWhite) {
    struct Case { QColor in; int percent; QColor out; };
    const Case cases[] = {
        {QColor(196, 228, 255), 70, QColor(237, 247, 255)},
        {QColor(230, 230, 240), 50, QColor(243, 243, 248)},   // 12.5 rounds up to 13
        {QColor(10, 20, 30), 0, QColor(10, 20, 30)},
        {QColor(10, 20, 30), 100, QColor(255, 255, 255)},
    };
    // Streaming the percent into the failure message tells which case failed.
    for (const Case& c : cases) EXPECT_EQ(LightenColor(c.in, c.percent), c.out) << c.percent;
}

TEST(CommonCellParams, ZebraRowsGreyReadOnlyAndBlueWhileFiltering) {
    const GridColors& c = gridColors();
    EXPECT_EQ(CommonCellParams(1, false, false), c.editableOdd);   // the first row is odd: the lighter tint
    EXPECT_EQ(CommonCellParams(2, false, false), c.editableEven);
    // While filtering, even rows get the blue base and odd rows the same blue lightened by 70
    // percent, as in the first case above. Read-only rows use the grey base, lightened by 50
    // percent on odd rows.
    EXPECT_EQ(CommonCellParams(2, false, true), QColor(196, 228, 255));
    EXPECT_EQ(CommonCellParams(3, false, true), QColor(237, 247, 255));
    EXPECT_EQ(CommonCellParams(3, true, true), QColor(243, 243, 248));
    EXPECT_EQ(CommonCellParams(4, true, false), QColor(230, 230, 240));
}

TEST(FillPickList, DistinctTrimmedValuesWithBoundConditionAndABlankWhenEmpty) {
    test::TestDatabase t({"create table car (mark varchar(50), model varchar(50))",
                          "insert into car values ('ВАЗ', ' 2107 ')", "insert into car values ('ВАЗ', '2107')",
                          "insert into car values ('ВАЗ', 'Нива')", "insert into car values ('O''Brien', 'X')",
                          "insert into car values ('ГАЗ', null)", "insert into car values ('ГАЗ', '   ')"});
    GridColumn model{.fieldName = "MODEL"};
    // ' 2107 ' and '2107' collapse into one entry after trimming, and keyList stays empty when
    // only the pick list is asked for.
    FillPickList(t.db(), model, {}, "CAR", "mark = :mark", {{"mark", "ВАЗ"}});
    EXPECT_EQ(model.pickList, (QStringList{"2107", "Нива"}));
    EXPECT_TRUE(model.keyList.isEmpty());

    // With the sort order and the trailing true, keyList is filled alongside pickList.
    FillPickList(t.db(), model, {}, "CAR", "mark = :mark", {{"mark", "O'Brien"}}, "DESC", true);
    EXPECT_EQ(model.pickList, QStringList{"X"});   // an apostrophe is just a value
    EXPECT_EQ(model.keyList, QStringList{"X"});

    // A null and an all-blank model leave a single space, so the list is never empty.
    FillPickList(t.db(), model, {}, "CAR", "mark = :mark", {{"mark", "ГАЗ"}});
    EXPECT_EQ(model.pickList, QStringList{" "});

    // A field or table name that is not a plain name throws Error before pickList is touched, so
    // the seeded value survives both calls.
    model.pickList = {"kept"};
    EXPECT_THROW(FillPickList(t.db(), model, "NO_SUCH", "CAR"), Error);
    EXPECT_THROW(FillPickList(t.db(), model, "MODEL", "CAR; drop table car"), Error);
    EXPECT_EQ(model.pickList, QStringList{"kept"});
}
