/*
 * Shared helpers for the editor tests. typeText sends key events that carry any text, including
 * Cyrillic. TableGrid implements RecordGrid over a QTableView and a DatasetModel, keeps its
 * columns in a vector and records edit-button presses. PersonsFixture builds a person table with a
 * category look-up in a fresh database, and its stored() method reads values as posted.
 */
#pragma once
// A persons-like table in a throw-away database, shown by a plain table view
// that stands in for the data grid.
#include "datasetModel.h"
#include "gridColumn.h"
#include "recordGrid.h"
#include "qtPrinting.h"
#include "testDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <gtest/gtest.h>
#include <vector>

namespace tav::test {

// Types text into a widget as key presses (QTest's key clicks know only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
    // Every character is sent with the key code Key_A and the character as the event text, so an
    // editor that inserts the event text receives the real character.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// A RecordGrid whose column list, selected field and current cell rect are plain fields that tests
// set directly.
class TableGrid final : public RecordGrid {
public:
    // The model is built over the same dataset that data refers to, so the dataset must outlive
    // the grid.
    explicit TableGrid(Dataset& dataset) : data(dataset), model(dataset) {
        view.setObjectName(QStringLiteral("gridPersons"));
        view.setModel(&model);
        view.resize(480, 200);
    }

    Dataset* dataset() const override { return &data; }
    int columnCount() const override { return int(columns.size()); }
    // at() throws when the index is out of range.
    GridColumn& columnAt(int index) override { return columns.at(index); }
    // Returns the first column with that field name, or null if there is none.
    GridColumn* column(const QString& fieldName) override {
        for (GridColumn& c : columns)
            if (c.fieldName == fieldName) return &c;
        return nullptr;
    }
    QString selectedField() const override { return selected; }
    QRect currentCellRect() const override { return cell; }
    QWidget& widget() override { return view; }
    // Records the field name instead of running anything, so tests can check which buttons were
    // pressed.
    void runEditButton(GridColumn& column) override { editButtonRuns << column.fieldName; }

    // The returned reference points into the vector, and a later add may move it, so it must be
    // used before the next add.
    GridColumn& add(const QString& fieldName, const QString& caption = {}) {
        GridColumn c;
        c.fieldName = fieldName;
        c.caption = caption;
        columns.push_back(c);
        return columns.back();
    }

    Dataset& data;
    DatasetModel model;
    QTableView view;
    std::vector<GridColumn> columns;
    QString selected;
    // The rect that currentCellRect reports for the current cell.
    QRect cell{100, 100, 80, 20};
    QStringList editButtonRuns;
};

struct PersonsFixture : ::testing::Test {
    // Person 1 has every column filled, with a two-line comment joined by ascii_char(10). Person 2
    // sets only id, f, i, kind, category_id and actual, leaving the rest null.
    TestDatabase t{{
        "create table category (id integer not null primary key, name varchar(30))",
        "create table person (id integer not null primary key, f varchar(30), i varchar(30), o varchar(30),"
        " passport_number varchar(20), passport_grand varchar(100), passport_date date, phone varchar(20),"
        " email varchar(50), candidat smallint, kind smallint, balans numeric(15,2), stamp timestamp,"
        " comment blob sub_type 1, actual boolean, category_id integer)",
        "insert into category values (1, 'Член кооператива')",
        "insert into category values (2, 'Арендатор')",
        "insert into person values (1, 'Иванов', 'Иван', 'Иванович', '45 01 123456', 'ОВД Тверского района',"
        " '2001-05-17', '+7 495 123-45-67', 'ivanov@example.ru', 0, 1, 1250.5, '2026-03-01 10:30:00',"
        " 'Первая строка' || ascii_char(10) || 'вторая строка', true, 1)",
        "insert into person (id, f, i, kind, category_id, actual) values (2, 'Петрова', 'Анна', 2, 2, false)",
    }};
    Dataset persons{t.db(), "fdsPerson"};
    Dataset categories{t.db(), "fdsCategory"};

    void SetUp() override {
        // Categories are opened first; the persons' CATEGORY look-up takes ID and NAME from them.
        categories.setStatements({"select id, name from category order by name"});
        categories.open();
        // The insert statement writes only id, f, i, kind and comment.
        persons.setStatements({"select * from person order by id",
                               "insert into person (id, f, i, kind, comment) values (:ID, :F, :I, :KIND, :COMMENT)",
                               "update person set f = :F, i = :I, o = :O, passport_number = :PASSPORT_NUMBER,"
                               " passport_grand = :PASSPORT_GRAND, passport_date = :PASSPORT_DATE, phone = :PHONE,"
                               " email = :EMAIL, candidat = :CANDIDAT, kind = :KIND, balans = :BALANS,"
                               " stamp = :STAMP, comment = :COMMENT, actual = :ACTUAL,"
                               " category_id = :CATEGORY_ID where id = :OLD_ID",
                               "delete from person where id = :OLD_ID",
                               "select * from person where id = :OLD_ID"});
        persons.addLookup("CATEGORY", "CATEGORY_ID", &categories, "ID", "NAME", "Категория");
        persons.open();
        // Set once open: a field defined before the query has run keeps the kind Text.
        persons.field("F").required = true;
        // Gives BALANS two decimals in its number editor.
        persons.field("BALANS").editFormat = "0.00";
    }

    // The value stored in the database now, read past the dataset.
    QVariant stored(int id, const QString& column) {
        // A separate dataset on the same database, so edits still held in persons are not seen.
        Dataset check(t.db(), "check");
        check.setStatements({"select * from person where id = :ID"});
        check.setParam("ID", id);
        check.open();
        return check.value(0, column);
    }
};

} // namespace tav::test
