#pragma once
// The grid's find dialog (Ctrl+F): a text to look for in one column or in
// all shown columns, found row after row. It stays open beside the grid.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tav {

class FindDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    // The column choice: the captions of the shown columns with their field
    // names; `current` is preselected.
    void setColumns(const QStringList& captions, const QStringList& fields, const QString& current);
    void setText(const QString& text);
    void showFound(bool found);

signals:
    // `field` empty: every shown column.
    void findRequested(const QString& text, const QString& field, bool forward);

private:
    QLineEdit* edit;
    QComboBox* column;
    QLabel* status;
};

} // namespace tav
