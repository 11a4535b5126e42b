/*
 * Sorts the loaded rows inside the proxy by an ordered list of keys. setSortKeys stores the keys
 * and asks the base proxy to sort on the first key's column, always ascending; lessThan then walks
 * every key in turn with its own order, comparing cells through compareCells. toggleColumn builds
 * the next key list from a title click and goes through setSortKeys, which emits sortKeysChanged.
 */
#include "sortProxy.h"

#include <algorithm>

namespace tav {

namespace {
constexpr int kSortRole = Qt::UserRole + 2;   // DatasetModel::Role::Sort
}

int compareCells(const QVariant& left, const QVariant& right) {
    const bool leftNull = left.isNull(), rightNull = right.isNull();
    // Only one null: left null gives 0 - 1 = -1, so nulls come first; two nulls are equal.
    if (leftNull || rightNull) return int(rightNull) - int(leftNull);
    if (left.typeId() == QMetaType::QString && right.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(left.toString(), right.toString());
    // An unordered result, such as between values of types that cannot be compared, falls back to
    // comparing their texts.
    const QPartialOrdering order = QVariant::compare(left, right);
    if (order == QPartialOrdering::Less) return -1;
    if (order == QPartialOrdering::Greater) return 1;
    if (order == QPartialOrdering::Equivalent) return 0;
    return QString::localeAwareCompare(left.toString(), right.toString());
}

GridSortProxy::GridSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(kSortRole);
    // Rows edited or added stay where the user sees them until the next sort.
    setDynamicSortFilter(false);
}

void GridSortProxy::setSortKeys(std::vector<SortKey> newKeys) {
    keys = std::move(newKeys);
    if (keys.empty())
        sort(-1);
    else {
        invalidate();
        // The order of every key is applied in lessThan, so the proxy sorts "ascending".
        sort(keys.front().column, Qt::AscendingOrder);
    }
    emit sortKeysChanged();
}

void GridSortProxy::toggleColumn(int column, bool add) {
    // Keys {(2, asc)}, plain click on 2: the key is found alone, so the next list is {(2, desc)};
    // with keys {(2, asc), (3, asc)} a plain click on 3 gives {(3, asc)}.
    std::vector<SortKey> next = add ? keys : std::vector<SortKey>{};
    const int at = keyIndex(column);
    auto turned = [](Qt::SortOrder o) { return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };
    if (add && at >= 0)
        next[at].order = turned(next[at].order);
    else if (!add && at >= 0 && keys.size() == 1)
        next.push_back({column, turned(keys[at].order)});
    else
        next.push_back({column, Qt::AscendingOrder});
    setSortKeys(std::move(next));
}

int GridSortProxy::keyIndex(int column) const {
    const auto it = std::find_if(keys.begin(), keys.end(), [column](const SortKey& k) { return k.column == column; });
    return it == keys.end() ? -1 : int(it - keys.begin());
}

bool GridSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QAbstractItemModel* model = sourceModel();
    for (const SortKey& key : keys) {
        const QModelIndex l = model->index(left.row(), key.column), r = model->index(right.row(), key.column);
        QVariant lv = l.data(kSortRole), rv = r.data(kSortRole);
        // The edit value is used only when neither cell answers the Sort role; an invalid value on
        // one side counts as null.
        if (!lv.isValid() && !rv.isValid()) {
            lv = l.data(Qt::EditRole);
            rv = r.data(Qt::EditRole);
        }
        const int c = compareCells(lv, rv);
        if (c != 0) return key.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    // Ties over all keys fall back to the source row, so equal rows keep their model order.
    return left.row() < right.row();   // equal keys keep the loaded order
}

} // namespace tav
