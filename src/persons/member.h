#pragma once
// The persons window: everybody the cooperative deals with, with balances and
// box lists worked out by the database, filters, and under the current person
// the boxes owned (with their renters), the cars and the payments.
#include "childForm.h"
#include "passwordKeeper.h"

#include <memory>


class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;

namespace tav {

namespace contacts {
class ContactsStore;
}

class BrowseMap;
class Dataset;
class DataGrid;
class RecordNavigator;
struct CellContext;

class TfrmMember final : public TkfChildForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10;
    static constexpr int DetailHeight = 200;

    explicit TfrmMember(Database& db, QWidget* parent = nullptr);


    Dataset* fdsMember = nullptr;
    Dataset* fdsMemberList = nullptr;
    Dataset* fdsBoxOwner = nullptr;
    Dataset* fdsRenters = nullptr;
    Dataset* fdsCar = nullptr;
    Dataset* fdsPaykindList = nullptr;
    Dataset* fdsPaym = nullptr;

    DataGrid* personsGrid = nullptr;        // the persons
    QTabWidget* detailTabs = nullptr;   // in the persons grid's detail panel
    DataGrid* ownedBoxesGrid = nullptr;        // the boxes the person owns
    RecordNavigator* rentersNavigator = nullptr;
    DataGrid* rentersGrid = nullptr;        // the renters of the current box
    DataGrid* carsGrid = nullptr;        // the person's cars
    DataGrid* paymentsGrid = nullptr;        // the person's payments

    QToolBar* toolBar = nullptr;
    QProgressBar* progressBar = nullptr;
    QList<QAction*> filterCommands;       // the category "Фильтр"
    QAction* aAmountRecalc = nullptr;
    QAction* aOutlookClear = nullptr;       // removes the program's contacts from the address book
    QAction* aOutlookExport = nullptr;      // makes them afresh from the persons list
    QAction* aAccountingExport = nullptr;   // "Экспортировать в 1С"
    BrowseMap* browseMap = nullptr;
    QMenu* miMembers = nullptr;           // "Члены"
    QMenu* miPayment = nullptr;           // "Платеж"
    QMenu* pmPhoto = nullptr;             // the photo column's menu
    QMenu* pmAmount = nullptr;            // the amount column's menu
    QAction* aPKO = nullptr;              // "Приходный кассовый ордер", report 123
    QMenu* miPersonReport = nullptr;      // "Персональные": the stored reports of group 5

    void aAmountRecalcExecute();
    void aOutlookClearExecute();
    void aOutlookExportExecute();
    void aAccountingExportExecute();
    void showPhoto();
    void loadPhoto();
    void deletePhoto();
    void aPKOExecute();
    void PersonReportClick(QAction* item);

private:
    struct ColourFields {
        int balance = -1, garages = -1, basements = -1, rentedGarages = -1, rentedBasements = -1;
    };

    void createDatasets();
    void createMasterGrid();
    void createCommands();
    void createExportCommands();
    AskPassword passwordQuestion();
    std::unique_ptr<contacts::ContactsStore> openContacts();
    void createMenus();
    void createReportCommands();   // memberReports.cpp
    void createReportMenus();
    void createDetailPanel();
    QWidget* createOwnershipTab();
    QWidget* createCarsTab();
    QWidget* createPaymentsTab();
    void colourCell(const CellContext& cell, QColor& background, QFont& font, QColor& text) const;
    void findColourFields();
    void followCurrentPerson();
    void reopenDetailPanel();
    void setPhoto(const QVariant& bytes);

    ColourFields colourFields;
};

} // namespace tav
