#pragma once
// The cars window: every car kept at the cooperative, with its drivers in a
// panel under the current row.
#include "childForm.h"

#include <QStringList>


namespace tav {

class Dataset;
class DataGrid;
class RecordNavigator;

class TfrmCar final : public TkfChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 20;

    explicit TfrmCar(Database& db, QWidget* parent = nullptr);


    Dataset* fdsCar = nullptr;
    Dataset* fdsDriver = nullptr;
    Dataset* fdsFIO = nullptr;
    DataGrid* carsGrid = nullptr;       // the cars
    DataGrid* driversGrid = nullptr;       // the drivers, in the detail panel
    RecordNavigator* driversNavigator = nullptr;

private:
    void createDatasets();
    void createCarGrid();
    void createDriverPanel();
    void fillPickLists();
    void offerRecentColors();
    bool repeatsMakeAbove(int row) const;

    static constexpr int maxRecentColors = 10;
    QStringList recentColors;   // typed in this window, the latest first
};

} // namespace tav
