#pragma once
// Looking for a text among the shown texts of a grid's cells.
#include <QModelIndex>
#include <QString>

#include <vector>

class QAbstractItemModel;

namespace tav {

enum class TextMatch { Prefix, Contains };

struct SearchRequest {
    QString text;
    std::vector<int> columns;   // model columns to look in, in this order
    int fromRow = 0;            // the first row looked at
    bool forward = true;
    bool wrap = true;           // go on from the other end
    TextMatch match = TextMatch::Contains;
};

// The first cell, row by row from `fromRow`, whose text matches (case
// ignored); invalid when none does.
QModelIndex findCell(const QAbstractItemModel& model, const SearchRequest& request);

} // namespace tav
