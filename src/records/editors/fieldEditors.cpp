/*
 * Builds, fills and reads the editor widget for a field shown in a grid column. editorKindFor
 * picks an EditorKind from the field and column, and createEditor builds that widget, wrapped in
 * an EllipsisFrame when the column has an edit button. setEditorValue and editorValue work out the
 * same kind again to convert between the widget and a QVariant, so the field and column must not
 * change while an editor is in use. editorSource and storeEditorValue send lookup fields through
 * their key. onEditorEdited wires up only signals that report the user's edits.
 */
#include "fieldEditors.h"

#include "dataset.h"
#include "editorWidgets.h"
#include "gridColumn.h"
#include "valueFormat.h"

#include <QAbstractItemView>
#include <QHash>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace tav {

namespace {

bool isNumber(const FieldDef& field) { return field.kind == FieldKind::Integer || field.kind == FieldKind::Number; }

// Decimals of a fractional number's editor: the edit format's, else the
// display format's, else the column's scale.
int decimalsOf(const FieldDef& field) {
    // The first non-empty format wins even if it has no point. The count is the characters after
    // the first '.': "0.000" gives 5 - 1 - 1 = 3, and "#,##0" gives 0.
    for (const QString& format : {field.editFormat, field.displayFormat}) {
        if (format.isEmpty()) continue;
        const qsizetype point = format.indexOf(u'.');
        return point < 0 ? 0 : int(format.size() - point - 1);
    }
    // With no format, a negative scale gives its magnitude (scale -4 gives 4 decimals); a zero or
    // positive scale falls back to 2.
    return field.scale < 0 ? -field.scale : 2;
}

QString numberHint(const FieldDef& field) {
    return field.kind == FieldKind::Integer ? QStringLiteral("Целое число")
                                            : QStringLiteral("Число, знаков после запятой: %1").arg(decimalsOf(field));
}

// The Qt format that edit boxes show and read dates and times with.
QString dateTimeFormat(const FieldDef& field) {
    // An edit format, once converted, is used for every date-like kind. Without one, each kind
    // gets a fixed pattern, and DateTime takes the default branch.
    if (!field.editFormat.isEmpty()) return ValueFormat::qtDateFormat(field.editFormat);
    switch (field.kind) {
    case FieldKind::Date: return QStringLiteral("dd.MM.yyyy");
    case FieldKind::Time: return QStringLiteral("HH:mm:ss");
    default: return QStringLiteral("dd.MM.yyyy HH:mm");
    }
}

QString textOf(const FieldDef& field, const QVariant& value) {
    // A null value shows as empty text rather than as a zero or a default date.
    if (value.isNull()) return {};
    const QLocale locale;
    switch (field.kind) {
    case FieldKind::Date: return locale.toString(value.toDate(), dateTimeFormat(field));
    case FieldKind::DateTime: return locale.toString(value.toDateTime(), dateTimeFormat(field));
    case FieldKind::Time: return locale.toString(value.toTime(), dateTimeFormat(field));
    case FieldKind::Integer:
    // Numbers are formatted by the field's edit ValueFormat, so the text shown matches what
    // valueOf parses back.
    case FieldKind::Number: return ValueFormat::edit(field).text(value, locale);
    default: return value.toString();
    }
}

QVariant valueOf(const FieldDef& field, const QString& text) {
    // Blank or whitespace-only text becomes null, which clears the field.
    if (text.trimmed().isEmpty()) return {};
    const QLocale locale;
    const QString format = dateTimeFormat(field);
    bool ok = false;
    QVariant value;
    switch (field.kind) {
    case FieldKind::Integer: value = locale.toLongLong(text.trimmed(), &ok); break;
    case FieldKind::Number: value = locale.toDouble(text.trimmed(), &ok); break;
    case FieldKind::Date: value = locale.toDate(text.trimmed(), format); ok = value.toDate().isValid(); break;
    case FieldKind::Time: value = locale.toTime(text.trimmed(), format); ok = value.toTime().isValid(); break;
    case FieldKind::DateTime: {
        QDateTime moment = locale.toDateTime(text.trimmed(), format);
        // If the text fails the full format, it is tried again as a plain "dd.MM.yyyy" date at
        // midnight, even when the field has its own edit format, so typing only the date part is
        // accepted.
        if (!moment.isValid()) moment = QDateTime(locale.toDate(text.trimmed(), QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        value = moment;
        ok = moment.isValid();
        break;
    }
    // Text and the other kinds return the text untrimmed and unparsed.
    default: return text;
    }
    // Text that does not parse is returned as the raw string, not as null, so the dataset's own
    // conversion refuses it with its message.
    return ok ? value : QVariant(text);
}

// The editor proper inside an ellipsis frame.
QWidget* valueWidget(QWidget* editor) {
    // For widgets that are not frames, qobject_cast gives null, so they pass through unchanged.
    auto* frame = qobject_cast<EllipsisFrame*>(editor);
    return frame ? frame->editor() : editor;
}
const QWidget* valueWidget(const QWidget* editor) { return valueWidget(const_cast<QWidget*>(editor)); }

// Keys are compared as strings, because setEditorValue matches them against value.toString(); a
// null key becomes an empty string.
QString keyText(const QVariant& key) { return key.isNull() ? QString() : key.toString(); }

// What tells a source row apart from the others of its name: its other
// columns (a person's full name) and its key.
QString namesakeText(const Dataset& source, int row, const FieldDef::Lookup& lookup, const QString& name) {
    QStringList details;
    for (const FieldDef& f : source.fields()) {
        // Only query columns other than the key and the shown name count, and a detail equal to
        // the name is skipped. Name "A" with a detail "B" and key 7 gives "A — B (№ 7)"; with no
        // details it gives "A (№ 7)".
        if (!f.fromQuery || f.name == lookup.sourceKey || f.name == lookup.resultField) continue;
        const QString detail = source.value(row, f.name).toString().trimmed();
        if (!detail.isEmpty() && detail != name) details << detail;
    }
    const QString key = QStringLiteral("№ %1").arg(keyText(source.value(row, lookup.sourceKey)));
    return details.isEmpty() ? QStringLiteral("%1 (%2)").arg(name, key)
                             : QStringLiteral("%1 — %2 (%3)").arg(name, details.join(QStringLiteral(", ")), key);
}

// The drop-down of a lookup: one item per source row, in the source's order,
// carrying the row's key; a name that several rows share is told apart.
struct LookupItems {
    QStringList texts;
    QStringList keys;
};

LookupItems lookupItems(const FieldDef::Lookup& lookup) {
    const Dataset& source = *lookup.source;
    source.fetchRest();
    QStringList names;
    QHash<QString, int> uses;
    // The first pass counts the uses of each name, so the second pass can add detail only to names
    // shared by several rows. Names X, Y, X give X = 2, so both X rows are expanded and Y stays
    // plain.
    for (int row = 0; row < source.rowCount(); ++row) {
        names << source.value(row, lookup.resultField).toString();
        ++uses[names.last()];
    }
    LookupItems items;
    for (int row = 0; row < source.rowCount(); ++row) {
        const QString& name = names[row];
        items.texts << (uses.value(name) > 1 ? namesakeText(source, row, lookup, name) : name);
        items.keys << keyText(source.value(row, lookup.sourceKey));
    }
    return items;
}

// Puts the items back after a drop-down's list changed, keeping the shown value.
void refill(QComboBox& combo, const QStringList& texts, const QStringList& keys) {
    // Signals are blocked while the items are cleared and rebuilt, so the refill emits no index or
    // text changes.
    const QSignalBlocker quiet(combo);
    const QVariant key = combo.currentData();
    const QString text = combo.currentText();
    combo.clear();
    // When a key is missing, the item text is used as its data, so a pick list with no keys
    // carries its texts.
    for (qsizetype i = 0; i < texts.size(); ++i) combo.addItem(texts[i], keys.value(i, texts[i]));
    // With keys, the old key is looked up again; if it is gone, findData gives -1 and the choice
    // is cleared. An editable pick list gets its typed text back, and other combos match the old
    // text.
    if (!keys.isEmpty()) combo.setCurrentIndex(combo.findData(key));
    else if (combo.isEditable()) combo.setEditText(text);
    else combo.setCurrentIndex(combo.findText(text));
}

QWidget* createCombo(const FieldDef& field, GridColumn& column, EditorKind kind, QWidget* parent) {
    auto* combo = new DropDownCombo(parent);
    // Only a PickList combo is editable, and NoInsert keeps typed text out of its item list.
    combo->setEditable(kind == EditorKind::PickList);
    if (combo->isEditable()) combo->setInsertPolicy(QComboBox::NoInsert);
    if (column.dropDownRows > 0) combo->setMaxVisibleItems(column.dropDownRows);
    // fill copies the lookup but keeps the column by reference, so the column must outlive the
    // combo.
    auto fill = [combo, lookup = field.lookup, &column, kind] {
        if (kind == EditorKind::Lookup) {
            const LookupItems items = lookupItems(lookup);
            refill(*combo, items.texts, items.keys);
        } else {
            refill(*combo, column.pickList, kind == EditorKind::KeyList ? column.keyList : QStringList());
        }
    };
    fill();
    // Before each popup, the column's beforeDropDown runs, which may change its lists; the items
    // are then rebuilt, so the drop-down shows the latest lists.
    combo->beforePopup = [combo, &column, fill] {
        if (column.beforeDropDown) column.beforeDropDown(column);
        fill();
        if (column.dropDownWidth > 0) combo->view()->setMinimumWidth(column.dropDownWidth);
    };
    return combo;
}

QWidget* createBare(const FieldDef& field, GridColumn& column, EditorKind kind, QWidget* parent) {
    switch (kind) {
    case EditorKind::Lookup:
    case EditorKind::KeyList:
    case EditorKind::PickList: return createCombo(field, column, kind, parent);
    case EditorKind::CheckBox: return new QCheckBox(parent);
    case EditorKind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);   // the lines wrap
        memo->setTabChangesFocus(true);
        return memo;
    }
    case EditorKind::Integer: return new IntegerEdit(parent);
    case EditorKind::Decimal: return new DecimalEdit(decimalsOf(field), parent);
    case EditorKind::Date: {
        auto* date = new DateEdit(parent);
        date->setDisplayFormat(dateTimeFormat(field));
        return date;
    }
    case EditorKind::Line: {
        auto* line = new QLineEdit(parent);
        // Only text fields with a positive size get a length limit.
        if (field.kind == FieldKind::Text && field.size > 0) line->setMaxLength(field.size);
        return line;
    }
    }
    // Reached only for a value outside the enum, since the switch covers every EditorKind.
    return nullptr;
}

void setReadOnly(QWidget* editor, bool readOnly) {
    // Widgets without a read-only mode, such as combos and check boxes, are disabled instead.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) memo->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) spin->setReadOnly(readOnly);
    else editor->setEnabled(!readOnly);
}

} // namespace

// Order matters. A lookup beats everything, and a check-box column beats the field's own kind. A
// number with a key list becomes KeyList before Integer or Decimal, while a Date field returns
// before its key list is checked. Time and DateTime fields fall through to the list checks or to
// Line.
EditorKind editorKindFor(const FieldDef& field, const GridColumn& column) {
    if (field.isLookup()) return EditorKind::Lookup;
    if (field.kind == FieldKind::Boolean || column.checkBox) return EditorKind::CheckBox;
    if (field.kind == FieldKind::Memo || field.kind == FieldKind::Binary) return EditorKind::Memo;
    if (isNumber(field) && !column.keyList.isEmpty()) return EditorKind::KeyList;
    if (field.kind == FieldKind::Integer) return EditorKind::Integer;
    if (field.kind == FieldKind::Number) return EditorKind::Decimal;
    if (field.kind == FieldKind::Date) return EditorKind::Date;
    if (!column.keyList.isEmpty()) return EditorKind::KeyList;
    if (!column.pickList.isEmpty() || column.beforeDropDown) return EditorKind::PickList;
    return EditorKind::Line;
}

bool commitsAtOnce(EditorKind kind) {
    return kind == EditorKind::CheckBox || kind == EditorKind::Lookup || kind == EditorKind::KeyList;
}

QWidget* createEditor(const FieldDef& field, GridColumn& column, QWidget* parent, const EditorOptions& options) {
    const EditorKind kind = editorKindFor(field, column);
    QWidget* editor = createBare(field, column, kind, parent);
    // A key-list number shows pick texts, so it gets no number hint.
    if (isNumber(field) && kind != EditorKind::KeyList) editor->setToolTip(numberHint(field));
    // Binary fields are always read-only, whatever the options say.
    setReadOnly(editor, options.readOnly || field.kind == FieldKind::Binary);
    // A frame is added only when the column asks for an edit button and the caller supplied a
    // handler.
    if (!column.editButton || !options.onEditButton) return editor;
    auto* frame = new EllipsisFrame(editor, parent);
    QObject::connect(frame->button(), &QToolButton::clicked, frame, [frame, run = options.onEditButton] { run(frame); });
    return frame;
}

void setEditorValue(QWidget* editor, const FieldDef& field, const GridColumn& column, const QVariant& value) {
    QWidget* target = valueWidget(editor);
    const QSignalBlocker quiet(target);
    // The kind is worked out again from the field and column; the static_casts below rely on it
    // matching what createEditor built.
    switch (editorKindFor(field, column)) {
    case EditorKind::Lookup:
    case EditorKind::KeyList: {
        auto* combo = static_cast<QComboBox*>(target);
        // Null clears the selection with -1, and a key that is not in the list also gives -1.
        combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value.toString()));
        break;
    }
    case EditorKind::PickList: static_cast<QComboBox*>(target)->setEditText(textOf(field, value)); break;
    case EditorKind::CheckBox: static_cast<QCheckBox*>(target)->setChecked(value.toBool()); break;
    case EditorKind::Memo:
        // Binary values are never shown, so the memo stays empty for them.
        static_cast<QPlainTextEdit*>(target)->setPlainText(field.kind == FieldKind::Memo ? value.toString() : QString());
        break;
    case EditorKind::Integer: {
        auto* spin = static_cast<IntegerEdit*>(target);
        if (value.isNull()) spin->setNull();
        else spin->setValue(value.toInt());
        break;
    }
    case EditorKind::Decimal: {
        auto* spin = static_cast<DecimalEdit*>(target);
        if (value.isNull()) spin->setNull();
        else spin->setValue(value.toDouble());
        break;
    }
    case EditorKind::Date: {
        auto* date = static_cast<DateEdit*>(target);
        if (value.isNull()) date->setNull();
        else date->setDate(value.toDate());
        break;
    }
    case EditorKind::Line: static_cast<QLineEdit*>(target)->setText(textOf(field, value)); break;
    }
}

QVariant editorValue(const QWidget* editor, const FieldDef& field, const GridColumn& column) {
    const QWidget* source = valueWidget(editor);
    switch (editorKindFor(field, column)) {
    case EditorKind::Lookup:
    case EditorKind::KeyList: {
        auto* combo = static_cast<const QComboBox*>(source);
        // With no selection the result is null; otherwise it is the key string stored as the
        // item's data.
        return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    }
    case EditorKind::PickList: return valueOf(field, static_cast<const QComboBox*>(source)->currentText());
    case EditorKind::CheckBox: {
        const bool checked = static_cast<const QCheckBox*>(source)->isChecked();
        // A check box on a non-boolean field stores 1 or 0.
        return field.kind == FieldKind::Boolean ? QVariant(checked) : QVariant(checked ? 1 : 0);
    }
    case EditorKind::Memo: return valueOf(field, static_cast<const QPlainTextEdit*>(source)->toPlainText());
    case EditorKind::Integer: {
        auto* spin = static_cast<const IntegerEdit*>(source);
        return spin->isNull() ? QVariant() : QVariant(qlonglong(spin->value()));
    }
    case EditorKind::Decimal: {
        auto* spin = static_cast<const DecimalEdit*>(source);
        return spin->isNull() ? QVariant() : QVariant(spin->value());
    }
    case EditorKind::Date: {
        auto* date = static_cast<const DateEdit*>(source);
        return date->isNull() ? QVariant() : QVariant(date->date());
    }
    case EditorKind::Line: return valueOf(field, static_cast<const QLineEdit*>(source)->text());
    }
    return {};
}

QVariant editorSource(const Dataset& data, int row, const FieldDef& field) {
    // A lookup's editor is given the key field's value, not the looked-up text.
    return field.isLookup() ? data.value(row, field.lookup.keyField) : data.value(row, field.name);
}

void storeEditorValue(Dataset& data, int row, const FieldDef& field, const QVariant& value) {
    // A lookup hands the chosen key to setLookupKey at the lookup field's own index; other fields
    // are set directly.
    if (field.isLookup()) data.setLookupKey(row, data.fieldIndex(field.name), value);
    else data.setValue(row, data.fieldIndex(field.name), value);
}

// activated and textEdited fire only on user action. The memo, spin box and date signals also fire
// on programmatic changes, which setEditorValue silences with its QSignalBlocker. An editor of
// none of these types gets no connection.
void onEditorEdited(QWidget* editor, QObject* context, std::function<void()> callback) {
    QWidget* target = valueWidget(editor);
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        QObject::connect(combo, &QComboBox::activated, context, callback);
        if (combo->lineEdit()) QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, context, callback);
    } else if (auto* check = qobject_cast<QCheckBox*>(target)) {
        QObject::connect(check, &QCheckBox::clicked, context, callback);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
        QObject::connect(memo, &QPlainTextEdit::textChanged, context, callback);
    } else if (auto* integer = qobject_cast<QSpinBox*>(target)) {
        QObject::connect(integer, &QSpinBox::valueChanged, context, callback);
    } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(target)) {
        QObject::connect(decimal, &QDoubleSpinBox::valueChanged, context, callback);
    } else if (auto* date = qobject_cast<QDateEdit*>(target)) {
        QObject::connect(date, &QDateEdit::dateChanged, context, callback);
    } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
        QObject::connect(line, &QLineEdit::textEdited, context, callback);
    }
}

} // namespace tav
