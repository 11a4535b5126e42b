/*
 * A frameless memo dialog that edits one field of the dataset's current row, writing each change
 * into the edit buffer as it is typed and posting on Ok. Ok is enabled only while the dataset
 * edits or inserts, kept in step through stateChanged, except that a refused text enables it so
 * that Ok can report the reason. ShowFieldEditor opens the dialog under the grid's current cell,
 * in the grid's font.
 */
#include "fieldEditor.h"

#include "dataset.h"
#include "error.h"
#include "gridColumn.h"
#include "placeUnderEditor.h"
#include "recordGrid.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

namespace {
// The dialog's starting size in pixels, with a button panel of fixed width at its right.
constexpr QSize designSize{207, 312};
constexpr int panelWidth = 66;
} // namespace

TdlgFormEditor::TdlgFormEditor(Dataset& dataset, const QString& fieldName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      data(dataset),
      field(fieldName),
      memoEdit(new QPlainTextEdit(this)),
      okPush(new QPushButton(QStringLiteral("Ok"))),
      cancelPush(new QPushButton(QStringLiteral("Отмена"))),
      showError([this](const QString& text) { QMessageBox::critical(this, QString(), text); }) {
    setWindowTitle(QStringLiteral("Редактор поля"));
    resize(designSize);

    memoEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Starts from the current row's value as text; a null value gives an empty text.
    memoEdit->setPlainText(data.value(field).toString());

    auto* panel = new QWidget(this);
    panel->setFixedWidth(panelWidth);
    auto* buttons = new QVBoxLayout(panel);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(okPush);
    buttons->addWidget(cancelPush);
    buttons->addStretch();

    auto* area = new QHBoxLayout(this);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(memoEdit, 1);
    area->addWidget(panel);

    okPush->setDefault(true);
    okPush->setAutoDefault(true);
    cancelPush->setAutoDefault(false);
    connect(okPush, &QPushButton::clicked, this, &TdlgFormEditor::postAndClose);
    // Closes and leaves the record as it is: the grid's own rules post or cancel it.
    connect(cancelPush, &QPushButton::clicked, this, &QDialog::reject);
    connect(memoEdit, &QPlainTextEdit::textChanged, this, &TdlgFormEditor::store);
    connect(&data, &Dataset::stateChanged, this, &TdlgFormEditor::updateOk);
    // Called once so that the button starts right for the state the dataset is in when the dialog
    // opens.
    updateOk();
}

// Each change goes into the row's edit buffer at once; a text the field
// refuses (too long) waits for "Ok", which shows why.
void TdlgFormEditor::store() {
    try {
        data.setValue(field, memoEdit->toPlainText());
    } catch (const Error&) {
        okPush->setEnabled(true);
        return;
    }
    updateOk();
}

void TdlgFormEditor::postAndClose() {
    try {
        // Writing the text again raises the refusal that store swallowed, and post may throw too;
        // either way the message shows and the dialog stays open.
        data.setValue(field, memoEdit->toPlainText());
        data.post();
    } catch (const Error& e) {
        showError(e.text);
        return;
    }
    accept();
}

void TdlgFormEditor::updateOk() {
    okPush->setEnabled(data.state() == Dataset::State::Edit || data.state() == Dataset::State::Insert);
}

int ShowFieldEditor(RecordGrid& grid, const GridColumn& column) {
    if (!grid.dataset()) return QDialog::Rejected;   // a grid over a plain model has no field to edit
    TdlgFormEditor dialog(*grid.dataset(), column.fieldName, grid.widget().window());
    const QRect cell = grid.currentCellRect();
    PlaceUnderEditor(dialog, cell.topLeft(), cell.height());
    dialog.memo()->setFont(grid.widget().font());
    return dialog.exec();
}

} // namespace tav
