// The checked list of a page field's values: the values the rows hold, in
// their order, the excluded ones unchecked, and what is unchecked is left out.
#include "cubeFixture.h"
#include "valueFilterDialog.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace tav::analytics;
using tav::analytics::test::paymentsCube;

namespace {

QStringList shown(const ValueFilterDialog& dialog, Qt::CheckState state) {
    QStringList texts;
    for (int i = 0; i < dialog.list()->count(); ++i)
        if (dialog.list()->item(i)->checkState() == state) texts.append(dialog.list()->item(i)->text());
    return texts;
}

} // namespace

TEST(ValueFilterDialog, ListsTheValuesTheRowsHoldWithTheExcludedOnesUnchecked) {
    const auto cube = paymentsCube();
    const CubeFormat format{QLocale::c()};
    struct Case { QString field; QSet<QString> excluded; QStringList checked; QStringList unchecked; };
    const QList<Case> cases{
        // No row leaves the operation empty, so there is no empty value to choose.
        {"Операция", {}, {"Начислено", "Оплачено"}, {}},
        {"Операция", {"Начислено"}, {"Оплачено"}, {"Начислено"}},
        // One kind is NULL: it comes first.
        {"Вид", {"\u0001"}, {"Взносы", "Свет"}, {"(пусто)"}},
        {"Бокс", {"17"}, {"5"}, {"17"}},   // numbers in their order, not as texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const ValueFilterDialog dialog(cube->field(cube->fieldIndex(c.field)), format, c.excluded);
        EXPECT_EQ(shown(dialog, Qt::Checked), c.checked);
        EXPECT_EQ(shown(dialog, Qt::Unchecked), c.unchecked);
        EXPECT_EQ(dialog.excluded(), c.excluded);
    }
}

TEST(ValueFilterDialog, WhatIsUncheckedIsLeftOutOfTheTable) {
    const auto cube = paymentsCube();
    ValueFilterDialog dialog(cube->field(cube->fieldIndex("Операция")), CubeFormat(QLocale::c()), {});
    dialog.list()->item(0)->setCheckState(Qt::Unchecked);   // "Начислено"
    Slice s;
    s.pages = {{"Операция"}};
    s.measures = {{"Сумма", Aggregate::Sum}};
    s.excluded["Операция"] = dialog.excluded();
    const CrossTable table(*cube, s);
    EXPECT_EQ(table.filteredRowCount(), 7u);
    EXPECT_DOUBLE_EQ(*table.value(0, 0), 5556.0 + 1200.5 + 800.25 + 3000.0 + 100.0 + 50.0);

    dialog.setAllChecked(false);
    EXPECT_EQ(dialog.excluded(), (QSet<QString>{"Начислено", "Оплачено"}));
    dialog.setAllChecked(true);
    EXPECT_TRUE(dialog.excluded().isEmpty());
}
