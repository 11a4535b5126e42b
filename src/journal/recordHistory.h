#pragma once
// "История изменений" of a record window: the current row of a list that
// writes a journaled table, its changes in a window of their own.
#include <QDialog>

#include <memory>

namespace tav {

class Dataset;
class JournalTexts;
class JournalView;
struct JournaledTable;

// The journaled table a list writes (named by its delete statement); null
// for a list the journal does not cover or one that writes nothing.
const JournaledTable* journaledTableOf(const Dataset& data);

// The journal's key text of a row as it is stored (the values it was read with).
QString journalKeyOf(const Dataset& data, int row, const JournaledTable& table);

class RecordHistoryDialog final : public QDialog {
    Q_OBJECT
public:
    // Reads the history of the current row of `data`; a failure to read is
    // thrown as Error before the dialog exists.
    RecordHistoryDialog(Dataset& data, QWidget* parent = nullptr);
    ~RecordHistoryDialog() override;

    JournalView* view = nullptr;

private:
    std::unique_ptr<JournalTexts> texts;
};

// Opens the history of the current row of `data` over `parent`, without
// holding the window up.
void showRecordHistory(QWidget* parent, Dataset& data);

} // namespace tav
