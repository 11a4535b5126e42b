// Two persons with the same short name (a father and his son): choosing one
// of them in a look-up must store that one's key, in a grid cell and in the
// record editor alike, and the drop-down must tell them apart.
#include "fieldDelegate.h"
#include "recordEditor.h"

#include "error.h"
#include "personsFixture.h"

#include <QComboBox>
#include <memory>

using namespace tav;

namespace {

// The enum values equal the person ids, so they can be compared with OWNER_ID directly.
enum Person { IvanovSenior = 1, Petrov = 2, IvanovJunior = 3 };

struct LookupNamesakes : ::testing::Test {
    test::TestDatabase t{{
        "create table person (id integer not null primary key, fio varchar(50), full_name varchar(100))",
        "insert into person values (1, 'Иванов И.П.', 'Иванов Иван Петрович')",
        "insert into person values (2, 'Петров А.А.', 'Петров Андрей Андреевич')",
        "insert into person values (3, 'Иванов И.П.', 'Иванов Илья Павлович')",
        "create table box (id integer not null primary key, owner_id integer)",
        "insert into box values (10, 1)",
        "insert into box values (11, 3)",
    }};
    // names is the look-up source, and boxes is the dataset whose FIO field is looked up in it.
    Dataset names{t.db(), "fdsFIO"};
    Dataset boxes{t.db(), "fdsBox"};
    std::unique_ptr<test::TableGrid> grid;
    std::unique_ptr<FieldDelegate> delegate;

    void SetUp() override {
        // Ordering by fio and then id keeps the namesakes next to each other, with the father (1)
        // before the son (3).
        names.setStatements({"select id, fio, full_name from person order by fio, id"});
        names.open();
        // The update writes only OWNER_ID, so a look-up choice reaches the database only through
        // the key field.
        boxes.setStatements({.select = "select * from box order by id",
                             .update = "update box set owner_id = :OWNER_ID where id = :OLD_ID"});
        // Gives boxes a FIO field whose text is the names row with ID equal to the box's OWNER_ID.
        boxes.addLookup("FIO", "OWNER_ID", &names, "ID", "FIO", "Владелец");
        boxes.open();
        grid = std::make_unique<test::TableGrid>(boxes);
        grid->add("ID");
        grid->add("FIO");
        delegate = std::make_unique<FieldDelegate>(*grid);
    }

    // The drop-down item of a person: the list keeps the order of its source.
    int itemOf(Person person) const { return names.locate("ID", int(person)); }

    // The model column is the dataset's field index, not the grid column's position.
    QModelIndex cell(int row) const { return grid->model.index(row, boxes.fieldIndex("FIO")); }

    // Builds a cell editor through the delegate and loads the cell's value. Ownership passes to
    // the returned pointer only if the editor is a combo; otherwise the editor is deleted and a
    // null pointer is returned.
    std::unique_ptr<QComboBox> cellEditor(int row) const {
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate->createEditor(nullptr, option, cell(row)));
        delegate->setEditorData(editor.get(), cell(row));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        if (combo) editor.release();
        return std::unique_ptr<QComboBox>(combo);
    }

    // Reads the database directly, so it sees only what has been posted.
    int storedOwner(int box) {
        return t.db().selectValue("select owner_id from box where id = :ID", {{"ID", box}}).toInt();
    }
};

// The namesakes' items carry their full names, and the son's item also carries his id 3. A unique
// name stays plain, and the grid cell keeps the short name.
TEST_F(LookupNamesakes, TheDropDownTellsThemApartWhileTheCellKeepsTheShortName) {
    auto combo = cellEditor(0);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    const QString senior = combo->itemText(itemOf(IvanovSenior)), junior = combo->itemText(itemOf(IvanovJunior));
    EXPECT_NE(senior, junior);
    EXPECT_TRUE(senior.contains("Иван Петрович")) << senior.toStdString();
    EXPECT_TRUE(junior.contains("Илья Павлович")) << junior.toStdString();
    EXPECT_TRUE(junior.contains("3")) << junior.toStdString();
    EXPECT_EQ(combo->itemText(itemOf(Petrov)), "Петров А.А.");   // a name nobody shares stays as it is
    EXPECT_EQ(cell(1).data().toString(), "Иванов И.П.");
}

// The combo's current item follows the row's OWNER_ID. setModelData stores key 3 while the shown
// text stays the same, and post writes the key to box 10.
TEST_F(LookupNamesakes, AGridCellShowsAndStoresTheChosenPerson) {
    auto combo = cellEditor(1);   // box 11 belongs to the son
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), itemOf(IvanovJunior));

    combo = cellEditor(0);        // box 10: the father's, handed to the son
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), itemOf(IvanovSenior));
    combo->setCurrentIndex(itemOf(IvanovJunior));
    delegate->setModelData(combo.get(), &grid->model, cell(0));
    EXPECT_EQ(boxes.value(0, "OWNER_ID").toInt(), IvanovJunior);
    EXPECT_EQ(boxes.value(0, "FIO").toString(), "Иванов И.П.");
    boxes.post();
    EXPECT_EQ(storedOwner(10), IvanovJunior);
}

// The dialog's combo is reloaded when the current row changes. activated is emitted by hand
// because setCurrentIndex alone does not emit it, and the dialog takes the choice from that
// signal.
TEST_F(LookupNamesakes, TheRecordEditorShowsAndStoresTheChosenPerson) {
    boxes.setCurrentRow(1);
    TkfEditDialog dialog(*grid);
    auto* combo = qobject_cast<QComboBox*>(dialog.editorOf("FIO"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), itemOf(IvanovJunior));

    boxes.setCurrentRow(0);   // the editors follow the record
    EXPECT_EQ(combo->currentIndex(), itemOf(IvanovSenior));
    combo->setCurrentIndex(itemOf(IvanovJunior));
    emit combo->activated(itemOf(IvanovJunior));
    ASSERT_TRUE(dialog.post());
    EXPECT_EQ(storedOwner(10), IvanovJunior);
    EXPECT_EQ(combo->currentIndex(), itemOf(IvanovJunior));
}

// Setting the look-up by a short name that two people share throws Error and leaves the key and
// the Browse state untouched. A name held by one person sets that person's key.
TEST_F(LookupNamesakes, AShortNameThatSeveralShareDecidesNothing) {
    const int lookup = boxes.fieldIndex("FIO");
    EXPECT_THROW(boxes.setValue(0, lookup, "Иванов И.П."), Error);
    EXPECT_EQ(boxes.value(0, "OWNER_ID").toInt(), IvanovSenior);
    EXPECT_EQ(boxes.state(), Dataset::State::Browse);
    boxes.setValue(0, lookup, "Петров А.А.");   // a name only one person has still chooses him
    EXPECT_EQ(boxes.value(0, "OWNER_ID").toInt(), Petrov);
}

} // namespace
