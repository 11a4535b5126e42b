/*
 * Drives the import dialog as a user would, on a workbook fixture and the database that
 * ImportFixture provides. It opens files, reads the detected header row and the summary line,
 * presses buttons by caption and changes combos. Settings live in an ini file in a temporary
 * folder, so a column matched by hand in one dialog is seen again by the next.
 */
#include "importDialog.h"

#include "importFixture.h"
#include "programSettings.h"
#include "questionAnswers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace tav;
using namespace tav::import;

namespace {

// The fixture is built anew for each test, so every test gets its own folder and settings file.
struct ImportWindow : test::ImportFixture {
    QTemporaryDir folder;
    const QString file = QStringLiteral(TAV_IMPORT_FIXTURES "/handTyped.xlsx");

    void SetUp() override { openSettings(folder.filePath(QStringLiteral("tav.ini"))); }

    // The file chooser is replaced so no file dialog opens. Saving goes to a CSV in the temporary
    // folder, and opening returns the fixture workbook.
    std::unique_ptr<ImportDialog> openDialog() {
        auto dialog = std::make_unique<ImportDialog>(t.db());
        dialog->setFileChooser([this](QWidget*, bool save) {
            return save ? folder.filePath(QStringLiteral("отказы.csv")) : file;
        });
        dialog->openFile(file);
        return dialog;
    }

    // Widgets are found by object name, so renaming one in the dialog breaks these lookups.
    template <typename T>
    static T* child(ImportDialog& dialog, const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    // Returns null when no button has this caption; the tests call the result directly.
    static QPushButton* button(ImportDialog& dialog, const QString& text) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    static void choose(ImportDialog& dialog, const char* combo, const QString& text) {
        QComboBox* box = child<QComboBox>(dialog, combo);
        box->setCurrentIndex(box->findText(text));
    }
    // The field combo of the sheet column with this title.
    static QComboBox* fieldOf(ImportDialog& dialog, const QString& title) {
        // The column table holds each sheet title as the item in column 0 and its field combo as
        // the cell widget of column 1.
        QTableWidget* columns = child<QTableWidget>(dialog, "columns");
        for (int row = 0; row < columns->rowCount(); ++row)
            if (columns->item(row, 0)->text() == title) return qobject_cast<QComboBox*>(columns->cellWidget(row, 1));
        return nullptr;
    }
};

// The shown header row is 3, and of six data rows three are new and three refused. Every question
// is answered Yes; two are asked, and the second reports the result. The preview is read again
// after the import, so the three imported rows now count as unchanged. The saved CSV has four
// rows. Switching sheet and kind detects that sheet's header row afresh.
TEST_F(ImportWindow, PreviewsImportsAndSavesTheRefusedRows) {
    auto dialog = openDialog();
    EXPECT_EQ(child<QSpinBox>(*dialog, "headerRow")->value(), 3);
    EXPECT_EQ(dialog->preview().rows.size(), 6);
    EXPECT_EQ(child<QLabel>(*dialog, "summary")->text(),
              QStringLiteral("Строк с данными: 6; новых: 3, обновится: 0, без изменений: 0, отказано: 3."));

    test::QuestionAnswers answers(QMessageBox::Yes);
    button(*dialog, QStringLiteral("Импортировать"))->click();
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_EQ(answers.asked()[1], QStringLiteral("Импорт завершён: добавлено 3, обновлено 0, без изменений 0, отказано 3."));
    EXPECT_EQ(count("member"), 3);
    EXPECT_EQ(dialog->preview().count(Fate::Unchanged), 3) << "the preview is read again after the import";

    button(*dialog, QStringLiteral("Сохранить отказанные…"))->click();
    const Sheet refused = readWorkbook(folder.filePath(QStringLiteral("отказы.csv"))).sheets.first();
    EXPECT_EQ(refused.rows.size(), 4);

    choose(*dialog, "sheet", QStringLiteral("Взносы"));
    choose(*dialog, "kind", QStringLiteral("Платежи"));
    EXPECT_EQ(child<QSpinBox>(*dialog, "headerRow")->value(), 2);
    EXPECT_EQ(dialog->preview().count(Fate::New), 3);
}

// Giving a field to a second column takes it from the first, whose combo drops to index 0. The
// choice is stored against the column titles, so a new dialog on the same file restores it. The
// inner block destroys the first dialog before the second opens.
TEST_F(ImportWindow, AColumnMatchedByHandIsRememberedForTheSameTitles) {
    {
        auto dialog = openDialog();
        QComboBox* phone = fieldOf(*dialog, QStringLiteral("Телефон"));
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->currentData().toString(), QStringLiteral("PHONE"));
        phone->setCurrentIndex(phone->findData(QStringLiteral("CELLPHONE")));
        QComboBox* address = fieldOf(*dialog, QStringLiteral("Адрес"));
        address->setCurrentIndex(address->findData(QStringLiteral("CELLPHONE")));
        EXPECT_EQ(phone->currentIndex(), 0) << "a field goes to one column only";
        EXPECT_FALSE(dialog->preview().match.has(QStringLiteral("ADRESS")));
    }
    auto again = openDialog();
    EXPECT_EQ(fieldOf(*again, QStringLiteral("Телефон"))->currentIndex(), 0);
    EXPECT_EQ(fieldOf(*again, QStringLiteral("Адрес"))->currentData().toString(), QStringLiteral("CELLPHONE"));
}

// A missing file and a missing required column both appear in the summary label and disable the
// import button instead of throwing. The missing column is named in guillemets. Opening a good
// file again recovers from the error.
TEST_F(ImportWindow, AnUnreadableFileOrAMissingColumnIsShownNotThrown) {
    auto dialog = openDialog();
    dialog->openFile(folder.filePath(QStringLiteral("нет.xlsx")));
    EXPECT_TRUE(child<QLabel>(*dialog, "summary")->text().startsWith(QStringLiteral("Не удалось открыть файл")));
    EXPECT_FALSE(button(*dialog, QStringLiteral("Импортировать"))->isEnabled());

    dialog->openFile(file);
    choose(*dialog, "kind", QStringLiteral("Автомобили"));
    EXPECT_TRUE(child<QLabel>(*dialog, "summary")->text().contains(QStringLiteral("«Гос. номер»")));
    EXPECT_FALSE(button(*dialog, QStringLiteral("Импортировать"))->isEnabled());
}

} // namespace
