/*
 * A persons fixture for the grid tests: a test database with a four-row member table, a dataset
 * that queries it, and a data grid bound to that dataset. The members are built in declaration
 * order, so the database exists before the dataset uses its connection, and the dataset is opened
 * before the grid is given it. The shown helper reads cells through the view's model, so sorted
 * tests see rows in display order. The PrintTo overloads let googletest print QString values and
 * sort keys in failure messages.
 */
#pragma once
// A small persons list shown in a data grid, for the grid's tests.
#include "dataGrid.h"
#include "dataset.h"
#include "testDatabase.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

namespace tav::test {

struct PersonsGrid {
    // The rows are chosen so that one surname appears twice, one balance is null and one note is
    // null; the sorting, footer and search tests depend on these cases.
    TestDatabase base{{
        "create table member (id integer not null primary key, f varchar(30), i varchar(30), "
        "balans numeric(15,2), candidat smallint, note varchar(50))",
        "insert into member values (1, 'Петров', 'Иван', 100.50, 1, 'первый')",
        "insert into member values (2, 'Абрамов', 'Пётр', null, 0, 'второй')",
        "insert into member values (3, 'Петров', 'Андрей', -20.25, 1, 'третий')",
        "insert into member values (4, 'Сидоров', 'Олег', 10, 0, null)",
    }};
    // This must be declared after base, because it is built from base.db().
    Dataset members{base.db(), QStringLiteral("fdsMember")};
    DataGrid grid;

    PersonsGrid() {
        // The statements are, in order, the select, the insert, the update and two empty strings;
        // the update finds the row by :OLD_ID.
        members.setStatements({"select * from member order by id",
                               "insert into member values (:ID, :F, :I, :BALANS, :CANDIDAT, :NOTE)",
                               "update member set f = :F, i = :I, balans = :BALANS, candidat = :CANDIDAT, "
                               "note = :NOTE where id = :OLD_ID",
                               "", ""});
        members.field("ID").label = "№";
        // A bar splits a label into title levels, and the text after " - " becomes the title's
        // hint.
        members.field("F").label = "Человек|Фамилия";
        members.field("I").label = "Человек|Имя";
        members.field("BALANS").label = "Баланс|общий";
        members.field("BALANS").displayFormat = "#,##0.00";
        members.field("CANDIDAT").label = "Кандидат";
        members.field("NOTE").label = "Примечание - что угодно";
        // The dataset is opened before the grid is attached, so the grid starts with the rows
        // already loaded.
        members.open();
        grid.setDataset(&members);
        grid.resize(640, 320);
    }

    // The texts of a field's cells in the order the grid shows the rows.
    QStringList shown(const QString& field) const {
        // The view's model may be a sort proxy, so row order here is the order the grid shows; the
        // column is still the dataset's field index.
        const QAbstractItemModel* model = grid.view()->model();
        const int column = members.fieldIndex(field);
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, column).data().toString();
        return texts;
    }
};

} // namespace tav::test

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
namespace tav {
// Prints a sort key as its field name followed by asc or desc.
inline void PrintTo(const DataGrid::FieldSort& key, std::ostream* out) {
    *out << key.field.toStdString() << (key.order == Qt::AscendingOrder ? " asc" : " desc");
}
} // namespace tav
