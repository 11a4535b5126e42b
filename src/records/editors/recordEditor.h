#pragma once
// The record editor: the current record of a grid as labelled editors, one
// per visible column, on pages that follow the columns' groups, with a record
// navigator. The editors change the dataset's current row itself; the
// dataset's post and cancel apply.
#include <QDialog>
#include <QHash>
#include <QSet>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tav {

class Dataset;
class RecordGrid;
class RecordNavigator;
struct FieldDef;
struct GridColumn;

class TkfEditDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TkfEditDialog(RecordGrid& grid, QWidget* parent = nullptr);

    QTabWidget* pageControl() const { return pages; }
    RecordNavigator* navigator() const { return navigatorBar; }
    QPushButton* okButton() const { return ok; }
    QPushButton* applyButton() const { return apply; }
    QPushButton* cancelButton() const { return cancel; }
    // The editor and the label of a field's row; null when the field has none.
    QWidget* editorOf(const QString& fieldName) const;
    QLabel* labelOf(const QString& fieldName) const;
    QWidget* focusEditor() const { return fFocusEditor; }

    // How a refused post is shown; an error box unless replaced.
    void setErrorHandler(std::function<void(const QString&)> handler) { showError = std::move(handler); }

    // Writes what is still pending in the editors and posts; false when the
    // dataset refused (the message shown, the record left as typed).
    bool post();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct EditorRow {
        QString fieldName;
        GridColumn* column;
        QWidget* editor;
        QLabel* label;
    };

    QWidget* pageFor(const QString& caption);
    void addRow(GridColumn& column, const FieldDef& field);
    const FieldDef* fieldOf(const EditorRow& row) const;
    void write(int row);
    void writePending();
    void reload(const QWidget* except = nullptr, bool keepPending = false);
    void updateButtons();

    RecordGrid& fGrid;
    Dataset& data;
    QTabWidget* pages;
    RecordNavigator* navigatorBar;
    QPushButton* ok;
    QPushButton* apply;
    QPushButton* cancel;
    QHash<QWidget*, int> nextTop;      // per page: where its next row goes
    QList<EditorRow> rows;
    QSet<int> pending;                 // rows whose text the dataset did not take yet
    const QWidget* writing = nullptr;  // the editor whose change is being stored
    QWidget* fFocusEditor = nullptr;
    std::function<void(const QString&)> showError;
};

// Builds the record editor for the grid's current record and shows it modally.
void ShowRecordEditor(RecordGrid& grid);

} // namespace tav
