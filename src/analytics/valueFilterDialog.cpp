/*
 * Shows a field's distinct values as a checkable list in rank order. Each item carries its key
 * under keyRole and starts checked unless that key is in excluded. The two mark buttons flip every
 * item through setAllChecked, and OK or Cancel accept or reject the dialog, after which excluded()
 * reads the unchecked items' keys back.
 */
#include "valueFilterDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tav::analytics {

namespace {
// The key is stored apart from the shown text because that text is the formatted value, while
// exclusion sets hold keys.
constexpr int keyRole = Qt::UserRole + 1;
}

ValueFilterDialog::ValueFilterDialog(const CubeField& field, const CubeFormat& format, const QSet<QString>& excluded,
                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Фильтр: %1").arg(field.name()));
    auto* layout = new QVBoxLayout(this);
    values = new QListWidget(this);
    layout->addWidget(values);

    // The values the rows hold in their sorted order, NULL first.
    const std::vector<uint32_t>& ranks = field.ranks();
    // codes holds distinctCount minus first codes counting up from first, so the null code is
    // listed only when the field has nulls.
    const uint32_t first = field.hasNulls() ? CubeField::nullCode : CubeField::nullCode + 1;
    std::vector<uint32_t> codes(field.distinctCount() - first);
    std::iota(codes.begin(), codes.end(), first);
    std::sort(codes.begin(), codes.end(), [&](uint32_t a, uint32_t b) { return ranks[a] < ranks[b]; });
    for (const uint32_t code : codes) {
        auto* item = new QListWidgetItem(format.value(field.kind(), field.value(code)), values);
        const QString key = field.key(code);
        item->setData(keyRole, key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item is checked unless its key was excluded, so a reopened dialog shows the current
        // filter.
        item->setCheckState(excluded.contains(key) ? Qt::Unchecked : Qt::Checked);
    }

    auto* marks = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("Отметить все"), this);
    auto* none = new QPushButton(QStringLiteral("Снять все"), this);
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    marks->addWidget(all);
    marks->addWidget(none);
    marks->addStretch(1);
    layout->addLayout(marks);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(320, 420);
}

void ValueFilterDialog::setAllChecked(bool checked) {
    for (int i = 0; i < values->count(); ++i) values->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QSet<QString> ValueFilterDialog::excluded() const {
    QSet<QString> keys;
    for (int i = 0; i < values->count(); ++i)
        if (values->item(i)->checkState() != Qt::Checked) keys.insert(values->item(i)->data(keyRole).toString());
    return keys;
}

} // namespace tav::analytics
