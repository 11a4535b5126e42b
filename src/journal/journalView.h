#pragma once
// The journal's changes in a grid and, under it, the current change field by
// field: the field's label with its old and new value side by side. The
// journal window and a record's history show their changes in one of these.
#include "journalEntries.h"

#include <QSplitter>

class QTableWidget;

namespace tav {

class DataGrid;
class JournalModel;
class JournalTexts;

class JournalView final : public QSplitter {
    Q_OBJECT
public:
    explicit JournalView(QWidget* parent = nullptr);

    // Shows the changes; the last (the latest) becomes current.
    void setEntries(QList<JournalEntry> entries, JournalTexts& texts);
    const QList<JournalEntry>& entries() const;

    DataGrid* list = nullptr;
    QTableWidget* fields = nullptr;   // "Поле", "Было", "Стало"

private:
    void showChange(int row);

    JournalModel* model = nullptr;
    JournalTexts* shownTexts = nullptr;   // of the entries shown; outlives them
};

} // namespace tav
