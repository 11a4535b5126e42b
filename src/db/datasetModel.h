#pragma once
// A Qt item model over a dataset: one column per field, one row per row.
// The model formats and forwards edits; it never opens a dialog: a refused
// edit is reported through editFailed for the window to show.
#include "dataset.h"
#include "valueFormat.h"

#include <QAbstractTableModel>
#include <QLocale>

namespace tav {

class DatasetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Role {
        Value = Qt::UserRole,   // the raw value
        Field,                  // the field's name
        Sort,                   // the value to sort by
        Edit,                   // the value as the edit format shows it
        LookupKey               // of a lookup column: the key of the source row it shows; set, it chooses that row
    };

    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    Dataset& dataset() const { return data_; }
    const FieldDef& fieldAt(int column) const { return data_.fields().at(column); }
    int columnOf(const QString& fieldName) const { return data_.fieldIndex(fieldName); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void editFailed(const QString& message);

private:
    void rebuildFormats();

    Dataset& data_;
    QList<ValueFormat> displayFormats;
    QList<ValueFormat> editFormats;
    QLocale locale;
};

} // namespace tav
