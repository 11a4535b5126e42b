/*
 * Reads a grid's display options from the settings store. Defaults come from GridOptions' own
 * initializers.
 */
#include "gridSettings.h"

namespace tav {

QString gridOptionsSection(const QString &parentClass, const QString &gridName)
{
    return parentClass + gridName;
}

GridOptions readGridOptions(const SettingsStore &store, const QString &parentClass,
                            const QString &gridName)
{
    const GridOptions defaults;
    const QString section = gridOptionsSection(parentClass, gridName);
    return {
        .flatLines = store.readFlag(QStringLiteral("Сетки"), QStringLiteral("Плоские"), defaults.flatLines),
        .editorOnDoubleClick = store.readFlag(section, QStringLiteral("Диалог"), defaults.editorOnDoubleClick),
        .searchPanel = store.readFlag(section, QStringLiteral("Панель поиска"), defaults.searchPanel),
    };
}

} // namespace tav
