#pragma once
// The rows behind a cell of the cross-table, every field of the query shown
// in the cube's formats.
#include "cube.h"
#include "cubeFormat.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QTableView;

namespace tav::analytics {

class CubeRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    CubeRowsModel(const Cube& cube, std::vector<size_t> rows, CubeFormat format, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Cube& cube;
    std::vector<size_t> rows;
    CubeFormat format;
};

class DrillThroughDialog final : public QDialog {
    Q_OBJECT
public:
    DrillThroughDialog(const Cube& cube, std::vector<size_t> rows, const QString& cell, QWidget* parent = nullptr);
    QTableView* view() const { return table; }

private:
    QTableView* table;
};

} // namespace tav::analytics
