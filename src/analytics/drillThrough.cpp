#include "drillThrough.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace tav::analytics {

CubeRowsModel::CubeRowsModel(const Cube& source, std::vector<size_t> shown, CubeFormat fmt, QObject* parent)
    : QAbstractTableModel(parent), cube(source), rows(std::move(shown)), format(std::move(fmt)) {}

int CubeRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int CubeRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cube.fieldCount(); }

QVariant CubeRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const CubeField& field = cube.field(index.column());
    const uint32_t code = field.code(rows[size_t(index.row())]);
    if (role == Qt::DisplayRole) return code == CubeField::nullCode ? QString() : format.value(field.kind(), field.value(code));
    if (role == Qt::TextAlignmentRole && isNumeric(field.kind())) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant CubeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return cube.field(section).name();
    return section + 1;
}

DrillThroughDialog::DrillThroughDialog(const Cube& cube, std::vector<size_t> rows, const QString& cell,
                                       QWidget* parent)
    : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Записи ячейки"));
    auto* layout = new QVBoxLayout(this);
    const int count = int(rows.size());
    auto* what = new QLabel(QStringLiteral("%1 — записей: %2").arg(cell).arg(count), this);
    what->setWordWrap(true);
    layout->addWidget(what);
    table = new QTableView(this);
    table->setModel(new CubeRowsModel(cube, std::move(rows), CubeFormat(), table));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 420);
}

} // namespace tav::analytics
