#pragma once
// The boxes window: every garage box and basement of the cooperative with its
// owner, and under the current row the payments booked on it and its renters.
#include "childForm.h"


class QTabWidget;

namespace tav {

class Dataset;
class DataGrid;

class TfrmBox final : public TkfChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 30;
    static constexpr int DefaultNormativ = 5556;

    explicit TfrmBox(Database& db, QWidget* parent = nullptr);


    Dataset* fdsFIO = nullptr;
    Dataset* fdsBR = nullptr;
    Dataset* fdsPaykind = nullptr;     // the payment kinds the payments name
    Dataset* fdsCategory = nullptr;
    Dataset* fdsBox = nullptr;
    Dataset* fdsPay_ = nullptr;
    Dataset* fdsRenters = nullptr;
    DataGrid* boxesGrid = nullptr;       // the boxes
    QTabWidget* detailTabs = nullptr;    // in the boxes grid's detail panel
    DataGrid* paymentsGrid = nullptr;       // the payments of the current box
    DataGrid* rentersGrid = nullptr;       // the renters of the current box

private:
    void createDatasets();
    void createBoxGrid();
    void createDetailPanel();

};

} // namespace tav
