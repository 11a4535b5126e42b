#pragma once
// The data grid as the editors and dialogs see it, and the dialogs and the
// cell delegate for a data grid.
#include "recordGrid.h"

#include <QObject>

namespace tav {

class DataGrid;

class DataGridAccess final : public QObject, public RecordGrid {
    Q_OBJECT
public:
    // The grid's one access object, made on first use and owned by the grid.
    static DataGridAccess& of(DataGrid& grid);

    Dataset* dataset() const override;
    int columnCount() const override;
    GridColumn& columnAt(int index) override;
    GridColumn* column(const QString& fieldName) override;
    QString selectedField() const override;
    QRect currentCellRect() const override;
    QWidget& widget() override;
    void runEditButton(GridColumn& column) override;
    int shownPosition(int row) const override;
    int rowAtPosition(int position) const override;
    bool pressedOnCurrentCell() const override;

private:
    explicit DataGridAccess(DataGrid& grid);
    DataGrid& grid;
};

class RecordNavigator;

// Makes the field delegate draw and edit the grid's cells.
void installFieldDelegate(DataGrid& grid);
// Makes a navigator over the grid's dataset move through the rows as the grid
// shows them, a sort included.
void followGridOrder(RecordNavigator& navigator, DataGrid& grid);
void ShowRecordEditor(DataGrid& grid);
int ShowFieldEditor(DataGrid& grid, const GridColumn& column);
void DocumentGridFields(DataGrid& grid);

} // namespace tav
