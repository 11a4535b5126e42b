/*
 * Tests how field editors are chosen, built and filled. editorKindFor picks an editor kind from a
 * field's kind and its grid column. createEditor builds the widget, setEditorValue puts a value
 * into it and editorValue reads it back, while onEditorEdited reports the user's edits. Two
 * parameter tables drive the choice of kind and the round trips, and single tests cover key lists,
 * read-only editors, refilled drop-downs, the ellipsis button and a dataset look-up. Every editor
 * is created without a parent and is owned by a unique_ptr.
 */
#include "fieldEditors.h"

#include "editorWidgets.h"
#include "personsFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace tav;

namespace {

// A default column with no pick list, no key list and no check box, so only the field kind decides
// the editor.
GridColumn plain() { return {}; }
// The pick texts and keys pair by position: key "2" is shown as "Электроэнергия", as
// AKeyListShowsThePickText checks.
GridColumn keyList() {
    GridColumn c;
    c.pickList = {"Членские", "Электроэнергия"};
    c.keyList = {"1", "2"};
    return c;
}
// A pick list with no key list: the round trips show that text not in the list, such as "Семён",
// is kept as typed.
GridColumn pickList() {
    GridColumn c;
    c.pickList = {"Иван", "Пётр"};
    return c;
}
// A check-box column turns an Integer field into a CheckBox editor that reads back 1 as an int.
GridColumn flag() {
    GridColumn c;
    c.checkBox = true;
    return c;
}

// Each table row gives its column as a function pointer, so every case builds a fresh GridColumn;
// what is printed when the case fails.
struct KindCase {
    const char* what;
    FieldKind field;
    GridColumn (*column)();
    EditorKind expected;
};

// In this table DateTime and Time get a plain Line editor rather than a Date one, and a pick list
// alone changes only Text fields. A key list gives a KeyList editor for both Integer and Text.
const KindCase kindCases[] = {
    {"boolean", FieldKind::Boolean, plain, EditorKind::CheckBox},
    {"0/1 flag column", FieldKind::Integer, flag, EditorKind::CheckBox},
    {"memo", FieldKind::Memo, plain, EditorKind::Memo},
    {"binary blob", FieldKind::Binary, plain, EditorKind::Memo},
    {"integer", FieldKind::Integer, plain, EditorKind::Integer},
    {"fraction", FieldKind::Number, plain, EditorKind::Decimal},
    {"integer with a key list", FieldKind::Integer, keyList, EditorKind::KeyList},
    {"number with only a pick list stays a number", FieldKind::Number, pickList, EditorKind::Decimal},
    {"date", FieldKind::Date, plain, EditorKind::Date},
    {"date-time", FieldKind::DateTime, plain, EditorKind::Line},
    {"time", FieldKind::Time, plain, EditorKind::Line},
    {"text", FieldKind::Text, plain, EditorKind::Line},
    {"text with a pick list", FieldKind::Text, pickList, EditorKind::PickList},
    {"text with a key list", FieldKind::Text, keyList, EditorKind::KeyList},
};

class EditorKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(EditorKindTest, ChoosesByFieldAndColumn) {
    const KindCase& c = GetParam();
    // Apart from its kind, the field is left at its defaults.
    FieldDef field;
    field.kind = c.field;
    EXPECT_EQ(editorKindFor(field, c.column()), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorKindTest, ::testing::ValuesIn(kindCases));

// A value shown by an editor and read back comes out as the dataset stores it.
struct RoundTrip {
    const char* what;
    FieldKind kind;
    // Number editors take their decimals from this: "0.00" keeps 1250.5 exact.
    QString editFormat;
    GridColumn (*column)();
    QVariant value;
    // This may differ in type from value: integer 42 comes back as qlonglong, key 2 comes back as
    // the string "2", and flag qlonglong(1) comes back as int 1.
    QVariant expected;
};

// Each "empty" case expects a null QVariant back, not zero or an empty string.
const RoundTrip roundTrips[] = {
    {"integer", FieldKind::Integer, "", plain, 42, qlonglong(42)},
    {"empty integer", FieldKind::Integer, "", plain, QVariant(), QVariant()},
    {"fraction", FieldKind::Number, "0.00", plain, 1250.5, 1250.5},
    {"empty fraction", FieldKind::Number, "0.00", plain, QVariant(), QVariant()},
    {"date", FieldKind::Date, "", plain, QDate(2001, 5, 17), QDate(2001, 5, 17)},
    {"empty date", FieldKind::Date, "", plain, QVariant(), QVariant()},
    {"date-time", FieldKind::DateTime, "", plain, QDateTime({2026, 3, 1}, {10, 30}), QDateTime({2026, 3, 1}, {10, 30})},
    {"time", FieldKind::Time, "", plain, QTime(8, 15, 30), QTime(8, 15, 30)},
    {"key list stores the key", FieldKind::Integer, "", keyList, qlonglong(2), "2"},
    {"key list without a value", FieldKind::Integer, "", keyList, QVariant(), QVariant()},
    {"pick list", FieldKind::Text, "", pickList, "Пётр", "Пётр"},
    {"pick list takes any text", FieldKind::Text, "", pickList, "Семён", "Семён"},
    {"boolean", FieldKind::Boolean, "", plain, true, true},
    {"flag column stores 0/1", FieldKind::Integer, "", flag, qlonglong(1), 1},
    {"memo", FieldKind::Memo, "", plain, "две\nстроки", "две\nстроки"},
    {"empty text", FieldKind::Text, "", plain, QVariant(), QVariant()},
};

class EditorRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EditorRoundTripTest, ReadsBackWhatItShows) {
    const RoundTrip& r = GetParam();
    FieldDef field;
    field.kind = r.kind;
    field.editFormat = r.editFormat;
    GridColumn column = r.column();
    std::unique_ptr<QWidget> editor(createEditor(field, column, nullptr));
    setEditorValue(editor.get(), field, column, r.value);
    const QVariant back = editorValue(editor.get(), field, column);
    // Nullness is asserted on its own before the values are compared, so an empty editor must give
    // back a null value.
    EXPECT_EQ(back.isNull(), r.expected.isNull()) << r.what;
    EXPECT_EQ(back, r.expected) << r.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorRoundTripTest, ::testing::ValuesIn(roundTrips));

// The key list combo is not editable, so only listed texts can be chosen; key 2 selects the second
// pick text.
TEST(FieldEditors, AKeyListShowsThePickText) {
    FieldDef field;
    field.kind = FieldKind::Integer;
    GridColumn column = keyList();
    std::unique_ptr<QWidget> editor(createEditor(field, column, nullptr));
    setEditorValue(editor.get(), field, column, qlonglong(2));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "Электроэнергия");
}

// A date-time editor hands unparsed text on unchanged as a string, and refusing it is left to the
// dataset when the record is posted.
TEST(FieldEditors, TypedTextThatIsNoValueIsHandedOnForTheDatasetToRefuse) {
    FieldDef field;
    field.kind = FieldKind::DateTime;
    GridColumn column;
    std::unique_ptr<QWidget> editor(createEditor(field, column, nullptr));
    static_cast<QLineEdit*>(editor.get())->setText("32.13.2026");
    EXPECT_EQ(editorValue(editor.get(), field, column), QVariant("32.13.2026"));
}

// The decimals follow the digits after the point in the edit format: "0.0" gives 1.
TEST(FieldEditors, NumberEditorsNameTheirTypeAndTakeTheEditFormatsDecimals) {
    FieldDef money;
    money.kind = FieldKind::Number;
    money.editFormat = "0.0";
    GridColumn column;
    std::unique_ptr<QWidget> editor(createEditor(money, column, nullptr));
    EXPECT_EQ(static_cast<DecimalEdit*>(editor.get())->decimals(), 1);
    EXPECT_FALSE(editor->toolTip().isEmpty());
}

// The readOnly option makes a line editor read-only, while a Binary field's memo is read-only even
// without the option.
TEST(FieldEditors, ReadOnlyEditorsRefuseInput) {
    FieldDef text;
    GridColumn column;
    std::unique_ptr<QWidget> line(createEditor(text, column, nullptr, {.readOnly = true}));
    EXPECT_TRUE(static_cast<QLineEdit*>(line.get())->isReadOnly());
    FieldDef photo;
    photo.kind = FieldKind::Binary;
    std::unique_ptr<QWidget> memo(createEditor(photo, column, nullptr));
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(memo.get())->isReadOnly());
}

// beforeDropDown runs on every showPopup and may rewrite the column's pick list. The combo is
// rebuilt from it, not added to, so after the second opening it still holds one item, "вариант 2".
// The editor is shown first so that the popup can open.
TEST(FieldEditors, TheDropDownIsFilledEachTimeItOpens) {
    FieldDef field;
    GridColumn column;
    int fills = 0;
    column.beforeDropDown = [&fills](GridColumn& c) { c.pickList = {QString("вариант %1").arg(++fills)}; };
    std::unique_ptr<QWidget> editor(createEditor(field, column, nullptr));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    editor->show();
    for (int opening = 1; opening <= 2; ++opening) {
        combo->showPopup();
        combo->hidePopup();
        EXPECT_EQ(fills, opening);
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), QString("вариант %1").arg(opening));
    }
}

// An ellipsis frame needs both the column's editButton and an onEditButton handler. The handler
// gets the frame itself, and values are set and read through the frame.
TEST(FieldEditors, AnEditButtonAddsAnEllipsisThatCallsBack) {
    FieldDef field;
    field.kind = FieldKind::Memo;
    GridColumn column;
    column.editButton = true;
    QWidget* pressedWith = nullptr;
    std::unique_ptr<QWidget> editor(
        createEditor(field, column, nullptr, {.onEditButton = [&](QWidget* e) { pressedWith = e; }}));
    auto* frame = qobject_cast<EllipsisFrame*>(editor.get());
    ASSERT_NE(frame, nullptr);
    frame->button()->click();
    EXPECT_EQ(pressedWith, frame);
    setEditorValue(frame, field, column, "текст");
    EXPECT_EQ(editorValue(frame, field, column), QVariant("текст"));

    // Without a handler from the grid (the record editor) there is no button.
    std::unique_ptr<QWidget> bare(createEditor(field, column, nullptr));
    EXPECT_EQ(qobject_cast<EllipsisFrame*>(bare.get()), nullptr);
}

// Only the user's keystrokes count, one per key: typing "ab" gives 2. A value loaded by
// setEditorValue gives none.
TEST(FieldEditors, ReportsTheUsersChangesOnly) {
    FieldDef field;
    GridColumn column;
    std::unique_ptr<QWidget> editor(createEditor(field, column, nullptr));
    int edits = 0;
    onEditorEdited(editor.get(), editor.get(), [&edits] { ++edits; });
    setEditorValue(editor.get(), field, column, "из базы");
    EXPECT_EQ(edits, 0);
    editor->show();
    QTest::keyClicks(editor.get(), "ab");
    EXPECT_EQ(edits, 2);
}

struct LookupEditorTest : test::PersonsFixture {};

// The CATEGORY look-up lists both category rows and is loaded with the key that editorSource takes
// from row 0. Choosing "Арендатор" yields its key as the string "2", and storeEditorValue then
// writes both CATEGORY_ID and the shown CATEGORY name.
TEST_F(LookupEditorTest, ListsTheSourcesRowsAndDealsInTheChosenRowsKey) {
    const FieldDef& lookup = persons.fields().at(persons.fieldIndex("CATEGORY"));
    GridColumn column;
    ASSERT_EQ(editorKindFor(lookup, column), EditorKind::Lookup);
    std::unique_ptr<QWidget> editor(createEditor(lookup, column, nullptr));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    setEditorValue(editor.get(), lookup, column, editorSource(persons, 0, lookup));
    EXPECT_EQ(combo->currentText(), "Член кооператива");
    combo->setCurrentIndex(combo->findText("Арендатор"));
    EXPECT_EQ(editorValue(editor.get(), lookup, column), QVariant("2"));
    storeEditorValue(persons, 0, lookup, editorValue(editor.get(), lookup, column));
    EXPECT_EQ(persons.value(0, "CATEGORY_ID").toInt(), 2);
    EXPECT_EQ(persons.value(0, "CATEGORY").toString(), "Арендатор");
}

} // namespace
