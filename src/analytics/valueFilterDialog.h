#pragma once
// The checked list of a field's values: the values left unchecked are left
// out of the cross-table.
#include "cube.h"
#include "cubeFormat.h"

#include <QDialog>
#include <QSet>

class QListWidget;

namespace tav::analytics {

class ValueFilterDialog final : public QDialog {
    Q_OBJECT
public:
    ValueFilterDialog(const CubeField& field, const CubeFormat& format, const QSet<QString>& excluded,
                      QWidget* parent = nullptr);

    // The keys of the unchecked values.
    QSet<QString> excluded() const;
    QListWidget* list() const { return values; }
    void setAllChecked(bool checked);

private:
    QListWidget* values;
};

} // namespace tav::analytics
