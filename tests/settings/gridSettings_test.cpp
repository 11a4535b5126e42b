/*
 * Tests readGridOptions against a temporary settings file: the defaults when nothing is stored,
 * then values written by hand under the shared Сетки section and under a section named by window
 * and grid.
 */
#include "gridSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav {
namespace {

class GridSettingsTest : public testing::Test {
protected:
    QTemporaryDir folder;
    SettingsStore store{folder.filePath(QStringLiteral("tav.ini"))};
};

TEST_F(GridSettingsTest, NothingStoredGivesFlatGridsEditorOnDoubleClickAndNoSearchPanel)
{
    const GridOptions options = readGridOptions(store, QStringLiteral("TGroupBox"), QStringLiteral("DBGridEh6"));
    EXPECT_TRUE(options.flatLines);
    EXPECT_TRUE(options.editorOnDoubleClick);
    EXPECT_FALSE(options.searchPanel);
}

TEST_F(GridSettingsTest, HandSetValuesApplyToTheirOwnGridOnly)
{
    store.writeText(QStringLiteral("Сетки"), QStringLiteral("Плоские"), QStringLiteral("0"));
    // The per-grid section name is the window name followed directly by the grid name, so these
    // two values reach only TGroupBox's grid. The Плоские value in Сетки is read for the other
    // window too.
    store.writeText(QStringLiteral("TGroupBoxDBGridEh6"), QStringLiteral("Диалог"), QStringLiteral("0"));
    store.writeText(QStringLiteral("TGroupBoxDBGridEh6"), QStringLiteral("Панель поиска"), QStringLiteral("1"));

    const GridOptions set = readGridOptions(store, QStringLiteral("TGroupBox"), QStringLiteral("DBGridEh6"));
    EXPECT_FALSE(set.flatLines);
    EXPECT_FALSE(set.editorOnDoubleClick);
    EXPECT_TRUE(set.searchPanel);

    const GridOptions other = readGridOptions(store, QStringLiteral("TTabSheet"), QStringLiteral("DBGridEh6"));
    EXPECT_FALSE(other.flatLines);
    EXPECT_TRUE(other.editorOnDoubleClick);
    EXPECT_FALSE(other.searchPanel);
}

} // namespace
} // namespace tav
