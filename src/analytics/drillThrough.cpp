/*
 * Shows the cube rows behind a cross-table cell in a dialog. memberColumns lists the levels of the
 * row axis, then the column axis. CubeRowsModel puts those level columns first and every cube
 * field after them, reading each cell through the field's row code and formatting it with
 * CubeFormat. The model keeps a reference to the cube and indexes its rows, so the cube must
 * outlive the dialog and keep its rows while it is open.
 */
#include "drillThrough.h"

#include "crossGrid.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace tav::analytics {

std::vector<MemberColumn> memberColumns(const CrossTable& table) {
    std::vector<MemberColumn> columns;
    for (Axis axis : {Axis::Rows, Axis::Columns})
        for (int l = 0; l < table.levelCount(axis); ++l)
            columns.push_back({table.levelCaption(axis, l), table.level(axis, l).field, table.level(axis, l).part});
    return columns;
}

CubeRowsModel::CubeRowsModel(const Cube& source, std::vector<size_t> shown, CubeFormat fmt,
                             std::vector<MemberColumn> levels, QObject* parent)
    : QAbstractTableModel(parent), cube(source), rows(std::move(shown)), format(std::move(fmt)),
      members(std::move(levels)) {}

// The table is flat: a valid parent has no rows or columns.
int CubeRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int CubeRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(members.size()) + cube.fieldCount();
}

QString CubeRowsModel::memberText(const MemberColumn& column, size_t row) const {
    const CubeField& field = cube.field(column.field);
    const uint32_t code = field.code(row);
    // A whole value goes through the field's own formatting, and NULL shows as the null text.
    if (column.part == DatePart::Value) return format.value(field.kind(), field.value(code));
    // A NULL date has no part, so it shows the null text without a part lookup.
    if (code == CubeField::nullCode) return CubeFormat::nullText();
    const CubeField::Part& part = field.part(column.part);
    // Two lookups are needed: field code to part code, then part code to its number. For a Month
    // part, a date in March yields the value 3, shown as that month's name.
    return format.datePart(column.part, part.values[part.codeOf[code]]);
}

QVariant CubeRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The view row maps through rows to a cube row, so only the chosen rows appear, in their given
    // order.
    const size_t row = rows[size_t(index.row())];
    if (index.column() < int(members.size())) {
        const MemberColumn& member = members[size_t(index.column())];
        if (role == Qt::DisplayRole) return memberText(member, row);
        if (role == Qt::BackgroundRole) return CrossGrid::totalColour;   // set apart as the grid's headings are
        return {};
    }
    const CubeField& field = cube.field(index.column() - int(members.size()));
    const uint32_t code = field.code(row);
    // A NULL field value shows as blank here, whereas a NULL member shows the null text.
    if (role == Qt::DisplayRole) return code == CubeField::nullCode ? QString() : format.value(field.kind(), field.value(code));
    if (role == Qt::TextAlignmentRole && isNumeric(field.kind())) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant CubeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1 in view order; they are not cube row numbers.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < int(members.size())) return members[size_t(section)].caption;
    return cube.field(section - int(members.size())).name();
}

DrillThroughDialog::DrillThroughDialog(const Cube& cube, std::vector<size_t> rows, const QString& cell,
                                       std::vector<MemberColumn> members, QWidget* parent)
    : QDialog(parent) {
    // The dialog deletes itself when closed, taking the view and model with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Записи ячейки"));
    auto* layout = new QVBoxLayout(this);
    const int count = int(rows.size());
    auto* what = new QLabel(QStringLiteral("%1 — записей: %2").arg(cell).arg(count), this);
    what->setWordWrap(true);
    layout->addWidget(what);
    table = new QTableView(this);
    // The model is parented to the view so it is deleted with it, and it formats with the default
    // locale.
    table->setModel(new CubeRowsModel(cube, std::move(rows), CubeFormat(), std::move(members), table));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Columns start fitted to their contents but stay resizable.
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 420);
}

} // namespace tav::analytics
