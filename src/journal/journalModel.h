#pragma once
// The journal's changes as the rows of a data grid: when, who, from where,
// which table and record, the person, what kind of change and the fields it
// touched. Texts are made once, when the rows are given.
#include "journalEntries.h"

#include <QAbstractTableModel>

namespace tav {

class JournalTexts;

class JournalModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Role { Field = Qt::UserRole + 1, Sort = Qt::UserRole + 2 };

    explicit JournalModel(QObject* parent = nullptr);

    void setEntries(QList<JournalEntry> entries, JournalTexts& texts);
    const QList<JournalEntry>& entries() const { return rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<JournalEntry> rows;
    QList<QStringList> texts;   // per row, per column
};

} // namespace tav
