#pragma once
// Grid options that a person sets by hand in the settings store; the program only
// reads them. With nothing stored, grids have flat lines, a double-click opens the
// record editor and the search panel is off.

#include "settingsStore.h"

#include <QString>

namespace tav {

struct GridOptions {
    bool flatLines = true;            // section "Сетки", value "Плоские"
    bool editorOnDoubleClick = true;  // the grid's section, value "Диалог"
    bool searchPanel = false;         // the grid's section, value "Панель поиска"
};

// The section of a grid's own options: its parent control's class name and the grid's
// name written together ("TGroupBox" + "DBGridEh6" gives "TGroupBoxDBGridEh6").
QString gridOptionsSection(const QString &parentClass, const QString &gridName);

GridOptions readGridOptions(const SettingsStore &store, const QString &parentClass,
                            const QString &gridName);

} // namespace tav
