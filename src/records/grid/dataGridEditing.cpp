// The data grid's cell editors: committing, closing and cancelling what is typed.
#include "dataGrid.h"

#include "dataset.h"
#include "gridDelegate.h"
#include "gridView.h"

#include <QScopedValueRollback>

namespace tav {

bool DataGrid::hasOpenEditor() const { return mainDelegate->openEditor() || frozenDelegate->openEditor(); }

bool DataGrid::commitEdit(QString& refusal) {
    for (GridDelegate* delegate : {mainDelegate, frozenDelegate}) {
        QWidget* editor = delegate->openEditor();
        if (!editor) continue;
        std::optional<QString> refused;
        {
            const QScopedValueRollback capture(editRefusal, &refused);
            emit delegate->commitData(editor);   // the view writes it through the delegate
        }
        if (refused) {
            refusal = *refused;
            return false;
        }
        const bool hadFocus = editor->hasFocus();
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The frozen columns' view takes no focus: the grid keeps it, so the
        // command that committed the editor still finds the grid it runs on.
        if (hadFocus) table->setFocus();
    }
    return true;
}

void DataGrid::cancelEdit() {
    for (GridDelegate* delegate : {mainDelegate, frozenDelegate})
        if (QWidget* editor = delegate->openEditor()) emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Escape outside a cell editor drops what was typed into the current row:
// an edited row shows its stored values again, a new row goes away.
bool DataGrid::cancelPending() {
    if (!data || (data->state() != Dataset::State::Edit && data->state() != Dataset::State::Insert)) return false;
    data->cancel();
    return true;
}

} // namespace tav
