#include "gridFixture.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace tav;

namespace {

QString number(double value, int decimals = 2) { return QLocale().toString(value, 'f', decimals); }

void setFooters(test::PersonsGrid& p) {
    using Footer = GridColumn::Footer;
    p.grid.column("F")->footer = Footer::Count;
    p.grid.column("BALANS")->footer = Footer::Sum;
    p.grid.column("CANDIDAT")->footer = Footer::Average;
    p.grid.column("I")->footer = Footer::FieldValue;
    p.grid.column("NOTE")->footer = Footer::Text;
    p.grid.column("NOTE")->footerText = "итого";
    p.grid.applyColumns();
}

} // namespace

TEST(GridFooter, CountsSumsAveragesAndShowsTheCurrentValue) {
    test::PersonsGrid p;
    setFooters(p);
    p.grid.applyColumns();
    EXPECT_EQ(p.grid.footerText("F"), "4");
    EXPECT_EQ(p.grid.footerText("BALANS"), number(90.25));   // 100.50 - 20.25 + 10; the empty balance left out
    EXPECT_EQ(p.grid.footerText("CANDIDAT"), number(0.5));      // an average of whole numbers gets two decimals
    EXPECT_EQ(p.grid.footerText("I"), "Иван");
    EXPECT_EQ(p.grid.footerText("NOTE"), "итого");
    EXPECT_EQ(p.grid.footerText("ID"), "");

    p.grid.setCurrentRow(2);
    EXPECT_EQ(p.grid.footerText("I"), "Андрей");

    p.members.setValue(0, p.members.fieldIndex("BALANS"), 0.5);   // an edit changes the sum at once
    EXPECT_EQ(p.grid.footerText("BALANS"), number(-9.75));
    p.members.cancel();
    EXPECT_EQ(p.grid.footerText("BALANS"), number(90.25));
}

TEST(GridFooter, AverageLeavesOutEmptyCellsAndOwnFormatWins) {
    test::PersonsGrid p;
    GridColumn* balance = p.grid.column("BALANS");
    balance->footer = GridColumn::Footer::Average;
    balance->footerFormat = "0.0";
    p.grid.applyColumns();
    EXPECT_EQ(p.grid.footerText("BALANS"), number(30.08, 1));   // 90.25 / 3, not / 4
}

namespace {

// Rows that count how often their values are read for computing.
class CountingModel final : public QStandardItemModel {
public:
    CountingModel() : QStandardItemModel(500, 2) {
        setHorizontalHeaderLabels({"NAME", "AMOUNT"});
        for (int row = 0; row < rowCount(); ++row) {
            setItem(row, 0, new QStandardItem(QString("Строка %1").arg(row)));
            setItem(row, 1, new QStandardItem(QString::number(row)));
        }
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::EditRole) ++valueReads;
        return QStandardItemModel::data(index, role);
    }
    mutable int valueReads = 0;
};

} // namespace

TEST(GridFooter, AMoveReadsOnlyTheCurrentRowNotEveryRowForTheSums) {
    CountingModel model;
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{.fieldName = "NAME", .footer = GridColumn::Footer::FieldValue},
                     {.fieldName = "AMOUNT", .footer = GridColumn::Footer::Sum}});
    const QString sum = grid.footerText("AMOUNT");
    model.valueReads = 0;
    for (int row = 1; row <= 20; ++row) grid.setCurrentRow(row);
    EXPECT_EQ(grid.footerText("NAME"), "Строка 20");
    EXPECT_EQ(grid.footerText("AMOUNT"), sum);
    EXPECT_LT(model.valueReads, model.rowCount());   // not a sum over every row at each move

    model.setItem(0, 1, new QStandardItem("1000"));   // a changed value changes the sum at once
    EXPECT_NE(grid.footerText("AMOUNT"), sum);
}

TEST(GridFooter, SumsNumbersOfEveryStoredTypeAndLeavesOutTheRest) {
    QStandardItemModel model(0, 1);
    model.setHorizontalHeaderLabels({"AMOUNT"});
    const QVariant cells[] = {
        QVariant(100.25),                             // money as the data layer reads it
        QVariant(7),                                  // a whole number
        QVariant(qlonglong(40)),                      // a generator's key
        QVariant(QString("2.5")),                     // a number given as text
        QVariant(QString("нет")),                     // a text that is no number: left out
        QVariant(QMetaType::fromType<double>()),      // an empty number: left out
        QVariant(),                                   // an empty cell: left out
    };
    for (const QVariant& cell : cells) {
        auto* item = new QStandardItem;
        item->setData(cell, Qt::EditRole);
        model.appendRow(item);
    }
    DataGrid grid;
    grid.setModel(&model);
    grid.setColumns({{.fieldName = "AMOUNT", .footer = GridColumn::Footer::Sum}});
    EXPECT_EQ(grid.footerText("AMOUNT"), number(149.75));
    grid.setColumns({{.fieldName = "AMOUNT", .footer = GridColumn::Footer::Average}});
    EXPECT_EQ(grid.footerText("AMOUNT"), number(149.75 / 4));
}
