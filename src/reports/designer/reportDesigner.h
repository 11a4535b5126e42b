#pragma once
// The report designer: modal, on the report object's template. The page with
// its bands and objects, the properties of the selection, the variables and
// the script functions with their descriptions, undo, and save and save-as
// handed to the report's save event.
#include "designCanvas.h"
#include "preparedReport.h"

#include <QDialog>

class QLabel;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace tav::report {

class PropertyPanel;
class Report;

class ReportDesigner final : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(Report& report, QWidget* parent = nullptr);

    DesignCanvas* canvas() const { return canvasWidget; }
    const ReportTemplate& design() const { return working; }

    void addObject(ReportObject::Kind kind, const QString& text = {});
    void addBand(BandKind kind);
    bool save(bool saveAs);           // through the report's save event
    bool isModified() const { return unsaved; }
    // The design as it is now, prepared and shown in a preview of its own.
    void preview();
    // Closing with unsaved changes asks «Сохранить изменения в отчете?»:
    // Да saves (and stays open when that did not happen), Нет drops them,
    // Отмена stays.
    void reject() override;
    void undo();
    void redo();
    bool canUndo() const { return position > 0; }

    static QStringList recentReports();   // titles of the reports saved in this run, latest first

private:
    void createToolBar();
    void createDataTree();
    void selectionChanged();
    void designChanged(const QString& what);
    void restore(int step);
    void updateTitle();
    void fitScreen(QWidget* scroll, QSplitter* split, QSplitter* side);
    void showPreview(PreparedReport prepared);
    void insertIntoText(const QString& text);
    int targetBand() const;

    Report& report;
    ReportTemplate working;
    DesignCanvas* canvasWidget = nullptr;
    PropertyPanel* properties = nullptr;
    QTreeWidget* dataTree = nullptr;
    QLabel* description = nullptr;
    QList<QByteArray> history;        // the design after each change
    int position = 0;                 // the entry of history now shown
    QString lastChange;
    Selection lastSelection;
    bool unsaved = false;
    QString savedFile;                // where a save-as put the report
};

// Opens the designer on the report, modal.
void DesignReport(Report& report, QWidget* parent = nullptr);

} // namespace tav::report
