#pragma once
// "Импорт из таблицы": the file, its sheet, what the rows are, the header row
// and the key; the columns matched to fields (by their titles, changeable by
// hand and remembered for the next file of the same titles); the preview of
// every row's fate; the import on confirmation and the refused rows saved.
#include "importPreview.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace tav {
class Database;
}

namespace tav::import {

class PreviewModel;

class ImportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ImportDialog(Database& db, QWidget* parent = nullptr);

    // Asks for a file to open (save = false) or to save the refused rows in; empty: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, bool save)>;
    void setFileChooser(FileChooser chooser) { chooseFileName = std::move(chooser); }

    // Asks for the file, then opens it.
    void chooseFile();
    // Reads the file and previews its first sheet; a file that cannot be read is shown as an error.
    void openFile(const QString& path);
    const Preview& preview() const;

private:
    void buildLayout();
    void showSheet();
    void matchAgain();
    void fillColumnTable();
    void fieldChosen(int column, const QString& field);
    void refreshPreview();
    void importRows();
    void saveRefused();
    void showProblem(const QString& text);
    const ImportKind& kind() const;
    const Sheet* sheet() const;

    Database& db;
    FileChooser chooseFileName;
    std::optional<Workbook> book;
    ColumnMatch match;
    bool filling = false;   // the widgets are being filled by the program, not changed by the user

    QLineEdit* fileName = nullptr;
    QComboBox* sheetChoice = nullptr;
    QComboBox* kindChoice = nullptr;
    QSpinBox* headerRow = nullptr;
    QComboBox* keyChoice = nullptr;
    QTableWidget* columns = nullptr;
    QTableView* rows = nullptr;
    PreviewModel* model = nullptr;
    QLabel* summary = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* refusedButton = nullptr;
};

// Adds "Импорт из таблицы…" to the menu; the dialog opens modally over `parent`.
QAction* addImportCommand(QMenu* menu, Database& db, QWidget* parent);

} // namespace tav::import
