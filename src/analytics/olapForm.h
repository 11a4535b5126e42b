#pragma once
// The analytics window: the stored queries the user may see and their saved
// layouts on the left, the cross-table of the current query on the right,
// and the query's statement with the layout's text on a second page.
#include "childForm.h"

#include <QStringList>
#include <QVariant>

class QPlainTextEdit;
class QTabWidget;
class QTimer;

namespace tav {

class DataGrid;
class RecordNavigator;

namespace analytics {
class Analysis;
class CrossTableWidget;
class DataQuery;
} // namespace analytics

class TfrmOlap final : public TkfChildForm {
    Q_OBJECT
public:
    // The layouts list follows the queries list once its current row has
    // stayed for this long.
    static constexpr int layoutsDelayMs = 300;

    explicit TfrmOlap(Database& db, QWidget* parent = nullptr);
    ~TfrmOlap() override;

    Dataset* fdsAnalitic = nullptr;
    Dataset* fdsShema = nullptr;
    analytics::DataQuery* fdsOLAP = nullptr;
    analytics::Analysis* analysis = nullptr;
    analytics::CrossTableWidget* sliceGrid = nullptr;
    DataGrid* queriesGrid = nullptr;
    DataGrid* layoutsGrid = nullptr;
    RecordNavigator* queryNavigator = nullptr;
    QPlainTextEdit* sqlMemo = nullptr;
    QPlainTextEdit* xmlMemo = nullptr;
    QTabWidget* pages = nullptr;
    QTimer* layoutsTimer = nullptr;
    QAction* aRefresh = nullptr;       // "Обновить данные", F5
    QAction* aSaveLayout = nullptr;    // "Сохранить схему"

    // Runs the current query again and keeps the arrangement.
    void refreshData();

private:
    void createDatasets();
    void createLeftPanel();
    void createPages();
    void createMenus();
    void connectLists();
    void queryChanged();
    void rebuildCube();
    void readLayouts();
    void layoutChanged();
    void applyCurrentLayout();
    void keepLayoutInRow();
    void saveLayout();
    enum class LayoutChoice { Leave, Stay, SaveAsNew };
    LayoutChoice settleChangedLayout();
    void returnToShownQuery();
    QString queryName() const;

    QVariant shownQuery;      // the ID of the query whose cube is shown
    QString unchangedLayout;  // the slice's layout as last applied, built or saved
    bool returning = false;   // going back to the shown query after a cancelled switch
};

} // namespace tav
