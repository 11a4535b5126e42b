#pragma once
// The window "Журнал изменений": the changes of the registers by period, user,
// table and record, each change field by field with the old and new values
// side by side, and the changes shown saved to an XLSX or CSV file.
#include "childForm.h"
#include "journalEntries.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;

namespace tav {

class JournalTexts;
class JournalView;

class TfrmJournal final : public TkfChildForm {
    Q_OBJECT
public:
    // A filter takes effect once the user has stopped changing it this long.
    static constexpr int filterDelayMs = 300;
    // The period the window opens with: the last days up to today.
    static constexpr int openingDays = 30;

    explicit TfrmJournal(Database& db, QWidget* parent = nullptr);
    ~TfrmJournal() override;

    JournalFilter filter() const;
    void setFilter(const JournalFilter& filter);   // and shows its changes
    // Reads the changes of the filter again; a failure leaves the list empty
    // and says why above it.
    void refresh();
    // Writes the changes shown to a file, its format by its extension; throws Error.
    void exportTo(const QString& path) const;

    // The file an export asks for (a test answers instead of a dialog).
    std::function<QString(const QString& filter)> chooseFile;

    QCheckBox* periodCheck = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QComboBox* userBox = nullptr;     // editable; empty: everybody
    QComboBox* tableBox = nullptr;    // "Все таблицы", then the registers
    QLineEdit* recordEdit = nullptr;
    QLabel* failureLabel = nullptr;   // why the changes could not be read; hidden when they were
    JournalView* view = nullptr;
    QAction* aRefresh = nullptr;      // "Обновить", F5
    QAction* aExportXlsx = nullptr;
    QAction* aExportCsv = nullptr;

private:
    QWidget* createFilterBar();
    void createMenu();
    void fillUsers();
    void exportAs(const QString& filter, const QString& suffix);

    std::unique_ptr<JournalTexts> texts;
    QTimer* filterTimer = nullptr;
};

} // namespace tav
