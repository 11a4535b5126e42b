/*
 * Presents a Dataset as a flat Qt table with one column per field, relaying the dataset's change
 * signals as the matching begin/end model notifications so that views stay in step. Each column
 * has a display format and an edit format; both are built from the field definitions when the
 * model is created and again on each reset. data answers the standard roles and the Role values
 * from the same stored value. setData sends an accepted edit to the dataset and turns a thrown
 * Error into editFailed instead of passing it on.
 */
#include "datasetModel.h"

#include "error.h"

namespace tav {

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent) : QAbstractTableModel(parent), data_(dataset) {
    rebuildFormats();
    // The dataset announces each change before making it, so every begin* call here runs while the
    // old rows are still in place.
    connect(&data_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&data_, &Dataset::reset, this, [this] {
        // The formats are rebuilt before endResetModel, so views that re-read after the reset
        // format the new field list.
        rebuildFormats();
        endResetModel();
    });
    connect(&data_, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&data_, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(&data_, &Dataset::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&data_, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
    connect(&data_, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&data_, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    // A changed row is reported across all of its columns, because recalculated fields on that row
    // may change along with the edited one.
    connect(&data_, &Dataset::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::rebuildFormats() {
    displayFormats.clear();
    editFormats.clear();
    // Both lists follow the field order, so the list index equals the column number.
    for (const FieldDef& def : data_.fields()) {
        displayFormats.append(ValueFormat::display(def));
        editFormats.append(ValueFormat::edit(def));
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : data_.rowCount(); }

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(data_.fields().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    // QList::value gives a default ValueFormat for a column outside the list instead of failing.
    case Qt::DisplayRole: return displayFormats.value(column).text(data_.value(row, column), locale);
    case Qt::EditRole:
    case int(Role::Value):
    // Editors and sorting get the unformatted stored value, not the display text.
    case int(Role::Sort): return data_.value(row, column);
    case int(Role::Edit): return editFormats.value(column).text(data_.value(row, column), locale);
    case int(Role::Field): return fieldAt(column).name;
    case int(Role::LookupKey): {
        const FieldDef& def = fieldAt(column);
        // Only for a lookup column: the value of the key field it names; any other column gives a
        // null QVariant.
        return def.isLookup() ? data_.value(row, def.lookup.keyField) : QVariant();
    }
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return fieldAt(section).title();
    if (role == int(Role::Field)) return fieldAt(section).name;
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const FieldDef& def = fieldAt(index.column());
    // A column is editable only if it is neither read-only nor calculated, and is either read by
    // the query or a lookup. A lookup column not read from the query therefore stays editable.
    const bool editable = !def.readOnly && !def.calculated && (def.fromQuery || def.isLookup());
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const bool byKey = role == int(Role::LookupKey);
    // Only EditRole and LookupKey are accepted, and only on columns that flags marks editable.
    if (!index.isValid() || (role != Qt::EditRole && !byKey) || !(flags(index) & Qt::ItemIsEditable)) return false;
    try {
        if (byKey) data_.setLookupKey(index.row(), index.column(), value);
        else data_.setValue(index.row(), index.column(), value);
        return true;
    } catch (const Error& e) {
        emit editFailed(e.text);
        return false;
    }
}

} // namespace tav
