/*
 * A DatasetModel is checked against a Dataset over a small box table, with
 * QAbstractItemModelTester watching every change. Opening, appending and cancelling change the
 * model's rows; the header shows the field's label; and a value the column cannot take makes
 * setData return false and emit editFailed with the reason.
 */
#include "datasetModel.h"
#include "testDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;

TEST(DatasetModel, FollowsTheDatasetAndReportsRefusedEdits) {
    test::TestDatabase t({"create table box (id integer not null primary key, normativ smallint, note varchar(5))",
                          "insert into box values (1, 5556, null)", "insert into box values (-2, 100, 'a')"});
    Dataset boxes(t.db(), "fdsBox");
    boxes.setStatements({"select * from box order by id", "insert into box values (:ID, :NORMATIV, :NOTE)",
                         "update box set normativ = :NORMATIV, note = :NOTE where id = :OLD_ID", "", ""});
    boxes.field("NORMATIV").label = "Плата в год";
    boxes.field("NORMATIV").displayFormat = "#,##0";
    DatasetModel model(boxes);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy failures(&model, &DatasetModel::editFailed);

    boxes.open();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Плата в год");
    // Row 0 is box -2 because the select orders by id.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "-2");

    // 32000 still fits the smallint column. The 15-character text does not fit varchar(5), and the
    // message must mention the limit.
    EXPECT_TRUE(model.setData(model.index(1, 1), 32000));
    EXPECT_FALSE(model.setData(model.index(1, 2), "слишком длинный"));   // five characters at most
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures[0][0].toString().contains("5"));
    boxes.post();
    EXPECT_EQ(t.db().selectValue("select normativ from box where id = 1").toInt(), 32000);

    boxes.append();
    EXPECT_EQ(model.rowCount(), 3);
    boxes.cancel();
    EXPECT_EQ(model.rowCount(), 2);
}
