#pragma once
// The one place that makes editors for fields: the grid's cell editors and
// the record editor dialog both take theirs from here, so a date, a number or
// a key list looks and behaves the same in both.
#include <QVariant>
#include <functional>

class QObject;
class QWidget;

namespace tav {

class Dataset;
struct FieldDef;
struct GridColumn;

enum class EditorKind {
    Lookup,     // a combo of the lookup source's rows; choosing one sets the key field to its key
    CheckBox,   // a boolean, or a 0/1 flag column
    Memo,       // long text (and binary blobs, shown read-only)
    Integer,    // a spin box
    Decimal,    // a number editor with the edit format's decimals
    KeyList,    // a combo showing the pick texts and storing the keys
    PickList,   // an editable combo offering the pick list
    Date,       // a date editor with a calendar
    Line        // an edit box: texts, date-times, times and the rest
};

// The editor that a field gets in a column, tested in this order: lookup,
// boolean or check-box column, memo, number (a key list makes it a key
// combo), date, a key list or a pick list on any other field, and an edit box
// for everything else.
EditorKind editorKindFor(const FieldDef& field, const GridColumn& column);

struct EditorOptions {
    bool readOnly = false;
    // Set by the grid: an ellipsis button beside the editor of a column with
    // an edit button runs this with the editor.
    std::function<void(QWidget* editor)> onEditButton;
};

// Makes the editor of the field in the column (the widget that setEditorValue
// and editorValue take). A column's beforeDropDown runs before each drop-down.
QWidget* createEditor(const FieldDef& field, GridColumn& column, QWidget* parent, const EditorOptions& options = {});

// Shows a stored value (of a lookup: the key of its source row, see
// editorSource); the editor emits no change signals meanwhile.
void setEditorValue(QWidget* editor, const FieldDef& field, const GridColumn& column, const QVariant& value);
// The value to store: null for an empty editor, the key of a key list, the
// key of the source row chosen in a lookup; text that does not parse is
// returned as it is, for the dataset to refuse with its message.
QVariant editorValue(const QWidget* editor, const FieldDef& field, const GridColumn& column);

// What an editor of the field shows for a row of the dataset, and how what it
// returns goes into the row: a lookup's editor deals in the key of the chosen
// source row (names may repeat), every other editor in the field's value.
QVariant editorSource(const Dataset& data, int row, const FieldDef& field);
void storeEditorValue(Dataset& data, int row, const FieldDef& field, const QVariant& value);   // throws

// Calls back whenever the user changes the editor's value (not when
// setEditorValue does); the connection ends with the context.
void onEditorEdited(QWidget* editor, QObject* context, std::function<void()> callback);

// Whether the user's choices are final at once (a combo or check box), as
// opposed to text that is committed when the editor is left.
bool commitsAtOnce(EditorKind kind);

} // namespace tav
