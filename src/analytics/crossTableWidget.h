#pragma once
// The slice grid: the cross-table of an analysis with its caption area, its
// toolbar (exports, totals, expanding and collapsing, swapping the axes),
// the page, measure, column and row zones, the field list and a status zone.
#include "analysis.h"
#include "writtenFiles.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace tav::analytics {

class CrossGrid;
class DrillThroughDialog;
class FieldList;
class SliceZone;
struct DraggedItem;

class CrossTableWidget final : public QWidget {
    Q_OBJECT
public:
    explicit CrossTableWidget(Analysis& analysis, QWidget* parent = nullptr);

    Analysis& analysis() const { return model; }
    CrossGrid* grid() const { return crossGrid; }
    FieldList* fieldList() const { return fields; }
    SliceZone* zone(Zone zone) const;
    QToolBar* toolBar() const { return tools; }
    QLabel* captionLabel() const { return caption; }
    QLabel* statusLabel() const { return status; }

    QAction* aExportXlsx;
    QAction* aExportOds;
    QAction* aExportCsv;
    QAction* aRowTotals;
    QAction* aColumnTotals;
    QAction* aExpandAll;
    QAction* aCollapseAll;
    QAction* aSwapAxes;
    QAction* aMeasuresOnRows;
    QAction* aClearSlice;

    // How failures are shown (a message box unless set), how a file name for
    // an export is chosen (a save dialog unless set; empty: cancelled) and how
    // the user is told where the export went (a box offering to open it unless set).
    void setErrorHandler(std::function<void(const QString&)> handler) { showError = std::move(handler); }
    void setFileChooser(std::function<QString(const QString& filter)> chooser) { chooseFile = std::move(chooser); }
    void setWrittenNotice(std::function<void(const WrittenFiles&)> notice) { tellExported = std::move(notice); }

    // Writes the cross-table, as shown, to a file of the format its name says.
    void exportTo(const QString& path);
    // Changes the slice as the zones, menus and toolbar do; failures are reported.
    void changeSlice(const std::function<void(Slice&)>& change);
    void toggleMember(Axis axis, int node);
    void openFilter(const QString& field);
    DrillThroughDialog* showRowsBehind(int rowEntry, int columnEntry);
    DrillThroughDialog* lastDrillThrough() const;
    // The menu of a zone item, as a click on its button opens it.
    QMenu* itemMenu(Zone zone, int index);

private:
    void createActions();
    void buildLayout();
    void refresh();
    void refreshZones();
    void updateStatus();
    void dropOnZone(const DraggedItem& item, Zone zone, int index);
    void dropOnList(const DraggedItem& item);
    void addDimensionItems(QMenu* menu, Zone zone, int index);
    void addMeasureItems(QMenu* menu, int index);
    void exportAs(const QString& filter, const QString& suffix);
    void report(const QString& message);

    Analysis& model;
    CrossGrid* crossGrid;
    FieldList* fields;
    SliceZone* pageZone;
    SliceZone* measureZone;
    SliceZone* columnZone;
    SliceZone* rowZone;
    QToolBar* tools;
    QLabel* caption;
    QLabel* status;
    QPointer<DrillThroughDialog> drill;
    std::function<void(const QString&)> showError;
    std::function<QString(const QString&)> chooseFile;
    std::function<void(const WrittenFiles&)> tellExported;
};

} // namespace tav::analytics
