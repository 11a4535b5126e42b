#pragma once
// Local sorting of the loaded rows: the grid's title clicks reorder the rows
// already in memory by one or several columns, without a new query.
#include <QSortFilterProxyModel>

#include <vector>

namespace tav {

struct SortKey {
    int column = 0;   // a column of the source model
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey&) const = default;
};

class GridSortProxy final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Sorts by the model's Sort role (Qt::UserRole + 2) when it answers it,
    // else by the edit value.
    explicit GridSortProxy(QObject* parent = nullptr);

    // The first key sorts first; an empty list restores the model's own order.
    void setSortKeys(std::vector<SortKey> keys);
    const std::vector<SortKey>& sortKeys() const { return keys; }

    // A title click: alone, the column becomes the only key (its order turns
    // over when it already was); with `add`, the column joins the keys or
    // turns over its order among them.
    void toggleColumn(int column, bool add);

    // The place of a column among the keys (0 first) or -1, and its order.
    int keyIndex(int column) const;

signals:
    void sortKeysChanged();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::vector<SortKey> keys;
};

// Orders two cell values: nulls first, numbers and dates by value, texts as
// the locale orders them. Negative, zero or positive.
int compareCells(const QVariant& left, const QVariant& right);

} // namespace tav
