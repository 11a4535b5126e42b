#pragma once
// The preview as a table: the sheet's row number, the row's fate and reason,
// then the row's cells as the sheet shows them; rows coloured by their fate.
#include "importPreview.h"

#include <QAbstractTableModel>

namespace tav::import {

class PreviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Role { Fate = Qt::UserRole };
    static constexpr int fixedColumns = 3;   // "Строка", "Итог", "Причина"

    explicit PreviewModel(QObject* parent = nullptr);

    // The sheet must outlive the model or the next reset.
    void reset(const Sheet* sheet, Preview preview);
    const Preview& preview() const { return shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Sheet* sheet = nullptr;
    Preview shown;
    QStringList titles;
};

} // namespace tav::import
