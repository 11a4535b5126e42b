/*
 * The import window: the user picks a file, a sheet, a record kind, a header row and a lookup key,
 * adjusts the column-to-field table, checks a preview and writes it to the database. Control runs
 * from openFile to showSheet to matchAgain, then to fillColumnTable and refreshPreview, and each
 * widget reruns the step it affects. The filling flag silences those widgets' change signals while
 * code refills them, so one change does not set off several rebuilds. The loaded workbook, the
 * current ColumnMatch and the PreviewModel are the state the steps share, and importRows and
 * saveRefused act on the preview built last.
 */
#include "importDialog.h"

#include "importWrite.h"
#include "previewModel.h"
#include "programSettings.h"
#include "refusedRows.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tav::import {

namespace {

// This is the settings section for remembered column matches; entries in it are keyed by shapeKey.
const QString rememberedSection = QStringLiteral("Импорт из таблицы");

// This is the default for chooseFileName. The flag asks for a save dialog for refused rows instead
// of an open dialog, and an empty path means the user cancelled.
QString defaultChooser(QWidget* parent, bool save) {
    if (save)
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить отказанные строки"), QStringLiteral("отказы.csv"),
                                            QStringLiteral("CSV (*.csv)"));
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Импорт из таблицы"), {},
                                        QStringLiteral("Таблицы (*.xlsx *.ods *.csv);;Все файлы (*)"));
}

QString totalsText(const ImportTotals& t) {
    return QStringLiteral("новых: %1, обновится: %2, без изменений: %3, отказано: %4")
        .arg(t.added)
        .arg(t.updated)
        .arg(t.unchanged)
        .arg(t.refused);
}

} // namespace

// The model is parented to the dialog, so it lives as long as the window.
ImportDialog::ImportDialog(Database& database, QWidget* parent)
    : QDialog(parent), db(database), chooseFileName(defaultChooser), model(new PreviewModel(this)) {
    setWindowTitle(QStringLiteral("Импорт из таблицы"));
    buildLayout();
    resize(1100, 700);
}

void ImportDialog::buildLayout() {
    fileName = new QLineEdit(this);
    fileName->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("Выбрать…"), this);
    connect(browse, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName, 1);
    fileRow->addWidget(browse);

    sheetChoice = new QComboBox(this);
    sheetChoice->setObjectName(QStringLiteral("sheet"));
    kindChoice = new QComboBox(this);
    kindChoice->setObjectName(QStringLiteral("kind"));
    // Each item carries its RecordKind as an int, which kind() reads back.
    for (const RecordKind k : allKinds()) kindChoice->addItem(importKind(k).label, int(k));
    headerRow = new QSpinBox(this);
    headerRow->setObjectName(QStringLiteral("headerRow"));
    // The row is shown 1-based, and every reader subtracts one for the 0-based ColumnMatch row.
    headerRow->setRange(1, int(maxRows));
    keyChoice = new QComboBox(this);
    keyChoice->setObjectName(QStringLiteral("key"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Файл:"), fileRow);
    form->addRow(QStringLiteral("Лист:"), sheetChoice);
    form->addRow(QStringLiteral("Строки таблицы:"), kindChoice);
    form->addRow(QStringLiteral("Строка заголовков:"), headerRow);
    form->addRow(QStringLiteral("Искать записи по:"), keyChoice);

    columns = new QTableWidget(0, 2, this);
    columns->setObjectName(QStringLiteral("columns"));
    columns->setHorizontalHeaderLabels({QStringLiteral("Столбец таблицы"), QStringLiteral("Поле")});
    columns->horizontalHeader()->setStretchLastSection(true);
    columns->verticalHeader()->hide();
    rows = new QTableView(this);
    rows->setModel(model);
    rows->verticalHeader()->hide();
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* split = new QSplitter(this);
    split->addWidget(columns);
    split->addWidget(rows);
    split->setStretchFactor(1, 3);
    split->setSizes({380, 720});

    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);
    summary->setText(QStringLiteral("Выберите файл XLSX, ODS или CSV."));
    auto* buttons = new QDialogButtonBox(this);
    importButton = buttons->addButton(QStringLiteral("Импортировать"), QDialogButtonBox::AcceptRole);
    refusedButton = buttons->addButton(QStringLiteral("Сохранить отказанные…"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    importButton->setEnabled(false);
    refusedButton->setEnabled(false);
    connect(importButton, &QPushButton::clicked, this, &ImportDialog::importRows);
    connect(refusedButton, &QPushButton::clicked, this, &ImportDialog::saveRefused);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(split, 1);
    layout->addWidget(summary);
    layout->addWidget(buttons);

    // A user's change rebuilds from the step it affects: a sheet or kind from the header row on,
    // the header row from the column match on, the key only the preview. Changes made by code
    // while filling is set are ignored.
    connect(sheetChoice, &QComboBox::currentIndexChanged, this, [this] { if (!filling) showSheet(); });
    connect(kindChoice, &QComboBox::currentIndexChanged, this, [this] { if (!filling) showSheet(); });
    connect(headerRow, &QSpinBox::valueChanged, this, [this] { if (!filling) matchAgain(); });
    connect(keyChoice, &QComboBox::currentIndexChanged, this, [this] { if (!filling) refreshPreview(); });
}

const ImportKind& ImportDialog::kind() const { return importKind(RecordKind(kindChoice->currentData().toInt())); }

const Sheet* ImportDialog::sheet() const {
    const int index = sheetChoice->currentIndex();
    // This is null before a file is loaded, after a failed load and while the sheet list is empty;
    // callers return early on null.
    return book && index >= 0 && index < book->sheets.size() ? &book->sheets[index] : nullptr;
}

const Preview& ImportDialog::preview() const { return model->preview(); }

void ImportDialog::chooseFile() {
    const QString path = chooseFileName(this, false);
    if (!path.isEmpty()) openFile(path);
}

void ImportDialog::openFile(const QString& path) {
    fileName->setText(QDir::toNativeSeparators(path));
    // Clearing the list fires currentIndexChanged, which would rebuild from the old workbook
    // without this guard.
    filling = true;
    sheetChoice->clear();
    filling = false;
    try {
        book = readWorkbook(path);
    } catch (const Error& e) {
        // After a failed read there is no workbook and the preview is empty, with the reason shown
        // in the summary.
        book.reset();
        model->reset(nullptr, {});
        showProblem(e.text);
        return;
    }
    filling = true;
    // A sheet without a name, such as a CSV sheet, is listed under the file's name.
    for (const Sheet& s : book->sheets) sheetChoice->addItem(s.name.isEmpty() ? QFileInfo(path).fileName() : s.name);
    filling = false;
    // This is called by hand because adding the items was silenced.
    showSheet();
}

// A new sheet or kind: the header row found again from the titles.
void ImportDialog::showSheet() {
    if (!sheet()) return;
    filling = true;
    // The found row is 0-based and the spin box is 1-based. Setting the row and refilling the keys
    // are silenced, so matchAgain runs once, at the end.
    headerRow->setValue(int(findHeaderRow(kind(), *sheet())) + 1);
    keyChoice->clear();
    for (const ImportKey& k : kind().keys) keyChoice->addItem(k.label, k.name);
    filling = false;
    matchAgain();
}

// The columns matched for the header row: as remembered for these titles, else by the titles.
void ImportDialog::matchAgain() {
    if (!sheet()) return;
    match = matchColumns(kind(), *sheet(), headerRow->value() - 1);
    if (settingsOpen()) {
        const QString remembered =
            settings().readText(rememberedSection, shapeKey(kind(), titlesOf(*sheet(), match.headerRow)));
        // A remembered match replaces the one found from the titles, and fieldsFromStored drops
        // entries that do not fit this sheet's column count.
        if (!remembered.isEmpty()) match.fields = fieldsFromStored(kind(), remembered, match.fields.size());
    }
    filling = true;
    // The key suggested by defaultKey is selected silently; the preview is built once, below.
    const int keyIndex = keyChoice->findData(defaultKey(kind(), *sheet(), match));
    if (keyIndex >= 0) keyChoice->setCurrentIndex(keyIndex);
    filling = false;
    fillColumnTable();
    refreshPreview();
}

void ImportDialog::fillColumnTable() {
    const QStringList titles = titlesOf(*sheet(), match.headerRow);
    columns->setRowCount(int(match.fields.size()));
    for (int column = 0; column < match.fields.size(); ++column) {
        // A column without a title is shown by its 1-based number.
        auto* title = new QTableWidgetItem(titles.value(column).isEmpty() ? QStringLiteral("Столбец %1").arg(column + 1)
                                                                          : titles.value(column));
        // The title cell is enabled but can be neither selected nor edited.
        title->setFlags(Qt::ItemIsEnabled);
        columns->setItem(column, 0, title);
        auto* field = new QComboBox(columns);
        field->addItem(QStringLiteral("— не импортировать —"), QString());
        for (const ImportField& f : kind().fields) field->addItem(f.label, f.name);
        // An empty or unknown field falls to index 0, "не импортировать", because findData returns
        // -1 for it.
        field->setCurrentIndex(qMax(0, field->findData(match.fields[column])));
        // The lambda captures the column number, so the combos must be rebuilt whenever match
        // changes; matchAgain does that every time.
        connect(field, &QComboBox::currentIndexChanged, this,
                [this, column, field] { fieldChosen(column, field->currentData().toString()); });
        columns->setCellWidget(column, 1, field);
    }
    columns->resizeColumnToContents(0);
}

// A field chosen by hand leaves the column that had it, and the choice is remembered for these titles.
void ImportDialog::fieldChosen(int column, const QString& field) {
    for (int other = 0; other < match.fields.size(); ++other) {
        if (other == column || field.isEmpty() || match.fields[other] != field) continue;
        match.fields[other].clear();
        // The blocker keeps the reset of the other combo from calling fieldChosen again for that
        // column.
        auto* combo = qobject_cast<QComboBox*>(columns->cellWidget(other, 1));
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(0);
    }
    match.fields[column] = field;
    // Every change made by hand is stored at once under this sheet's titles, so the next file with
    // the same header gets this match.
    if (settingsOpen())
        settings().writeText(rememberedSection, shapeKey(kind(), titlesOf(*sheet(), match.headerRow)),
                             storedFields(match.fields));
    refreshPreview();
}

void ImportDialog::refreshPreview() {
    if (!sheet()) return;
    try {
        // A build error clears the preview and disables both buttons through showProblem.
        model->reset(sheet(), buildPreview(db, kind(), *sheet(), match, keyChoice->currentData().toString()));
    } catch (const Error& e) {
        model->reset(nullptr, {});
        showProblem(e.text);
        return;
    }
    const ImportTotals totals = totalsOf(preview());
    summary->setStyleSheet({});
    summary->setText(QStringLiteral("Строк с данными: %1; %2.").arg(preview().rows.size()).arg(totalsText(totals)));
    // Import is enabled only when some row would be added or updated; refused rows alone enable
    // only saving them.
    importButton->setEnabled(totals.added + totals.updated > 0);
    refusedButton->setEnabled(totals.refused > 0);
    rows->resizeColumnsToContents();
}

void ImportDialog::showProblem(const QString& text) {
    summary->setStyleSheet(QStringLiteral("color: #B00000"));
    summary->setText(text);
    importButton->setEnabled(false);
    refusedButton->setEnabled(false);
}

void ImportDialog::importRows() {
    const ImportTotals planned = totalsOf(preview());
    const QString question =
        QStringLiteral("Записать в базу новых записей: %1, изменённых: %2? Отказанные строки (%3) записаны не будут.")
            .arg(planned.added)
            .arg(planned.updated)
            .arg(planned.refused);
    // Nothing is written unless the user answers Yes.
    if (QMessageBox::question(this, windowTitle(), question) != QMessageBox::Yes) return;
    try {
        const ImportTotals done = writeImport(db, preview());
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Импорт завершён: добавлено %1, обновлено %2, без изменений %3, отказано %4.")
                                     .arg(done.added)
                                     .arg(done.updated)
                                     .arg(done.unchanged)
                                     .arg(done.refused));
    } catch (const Error& e) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Ничего не записано: %1").arg(e.text));
    }
    // The preview is rebuilt after either outcome, so the totals are read from the database as it
    // now stands.
    refreshPreview();
}

void ImportDialog::saveRefused() {
    const QString path = chooseFileName(this, true);
    if (path.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(refusedRowsCsv(*sheet(), preview())) < 0 || !file.commit())
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Не удалось сохранить «%1»: %2").arg(path, file.errorString()));
}

QAction* addImportCommand(QMenu* menu, Database& db, QWidget* parent) {
    // db is captured by reference, so the Database must outlive the menu action. A new dialog is
    // created on the stack for each use, and the zero timer opens the file chooser once exec has
    // started the dialog's event loop.
    QAction* command = menu->addAction(QStringLiteral("Импорт из таблицы…"), parent, [&db, parent] {
        ImportDialog dialog(db, parent);
        QTimer::singleShot(0, &dialog, &ImportDialog::chooseFile);
        dialog.exec();
    });
    command->setObjectName(QStringLiteral("aImportTable"));
    command->setStatusTip(QStringLiteral("Персоны, боксы, автомобили или платежи из файла XLSX, ODS или CSV"));
    return command;
}

} // namespace tav::import
