#pragma once
// The rows behind a cell of the cross-table: first the members of the row
// and column dimensions each row falls under (so that the rows of a total
// tell their members apart), then every field of the query, in the cube's
// formats.
#include "cube.h"
#include "cubeFormat.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QTableView;

namespace tav::analytics {

class CrossTable;

// A dimension level shown beside the fields: its caption, field and date part.
struct MemberColumn {
    QString caption;
    int field = 0;
    DatePart part = DatePart::Value;
};
// The levels of the row dimensions, then those of the column dimensions.
std::vector<MemberColumn> memberColumns(const CrossTable& table);

class CubeRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    CubeRowsModel(const Cube& cube, std::vector<size_t> rows, CubeFormat format,
                  std::vector<MemberColumn> members = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString memberText(const MemberColumn& column, size_t row) const;

    const Cube& cube;
    std::vector<size_t> rows;
    CubeFormat format;
    std::vector<MemberColumn> members;
};

class DrillThroughDialog final : public QDialog {
    Q_OBJECT
public:
    DrillThroughDialog(const Cube& cube, std::vector<size_t> rows, const QString& cell,
                       std::vector<MemberColumn> members = {}, QWidget* parent = nullptr);
    QTableView* view() const { return table; }

private:
    QTableView* table;
};

} // namespace tav::analytics
