#pragma once
// The field editor: a borderless memo that drops down under a grid's memo
// cell and edits that field of the dataset's current row directly.
#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace tav {

class Dataset;
class RecordGrid;
struct GridColumn;

class TdlgFormEditor final : public QDialog {
    Q_OBJECT
public:
    TdlgFormEditor(Dataset& dataset, const QString& fieldName, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memoEdit; }
    QPushButton* okButton() const { return okPush; }
    QPushButton* cancelButton() const { return cancelPush; }

    // How a refused post is shown; an error box unless replaced.
    void setErrorHandler(std::function<void(const QString&)> handler) { showError = std::move(handler); }

private:
    void store();
    void postAndClose();
    void updateOk();

    Dataset& data;
    QString field;
    QPlainTextEdit* memoEdit;
    QPushButton* okPush;
    QPushButton* cancelPush;
    std::function<void(const QString&)> showError;
};

// Shows the field editor for the column's field of the current record under
// the grid's current cell; returns the dialog's result ("Ok": Accepted).
int ShowFieldEditor(RecordGrid& grid, const GridColumn& column);

} // namespace tav
