#pragma once
// A column of a data grid: which field it shows and how. The grid, its cell
// editors and the record editor dialog all read it.
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace tav {

class DataGrid;

struct GridColumn {
    enum class Footer { None, Count, Sum, Average, FieldValue, Text };

    QString fieldName;             // upper case; the dataset's field
    QString caption;               // "Группа|Заголовок"; empty: the field's label
    QString hint;                  // the title's hint
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    Qt::Alignment alignment = {};  // none: by the field's kind
    bool checkBox = false;         // a 0/1 flag shown and edited as a check box
    bool titleBold = false;

    // A drop-down list: what it shows, and (when not empty) the values stored
    // for those texts, in the same order. The cell shows the text of its value.
    QStringList pickList;
    QStringList keyList;
    int dropDownRows = 0;
    int dropDownWidth = 0;
    // Runs each time the drop-down is about to open (to fill the pick list).
    std::function<void(GridColumn&)> beforeDropDown;

    // An ellipsis button in the cell editor, and what it does.
    bool editButton = false;
    std::function<void(DataGrid&, GridColumn&)> onEditButton;

    // The column's own context menu (replaces the grid's for this column).
    QMenu* popupMenu = nullptr;

    Footer footer = Footer::None;
    QString footerText;            // for Footer::Text
    QString footerFormat;          // display format of the footer's value; empty: the field's

    // The text that the cell shows for a stored value when a key list is set.
    QString pickTextFor(const QString& stored) const {
        const qsizetype i = keyList.indexOf(stored);
        return i >= 0 ? pickList.value(i) : stored;
    }
};

} // namespace tav
