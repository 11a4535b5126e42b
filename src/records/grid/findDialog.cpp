/*
 * Builds the find dialog: a text field, a column choice whose items carry field names as data, a
 * status line and buttons for searching forward and back. Each search button emits findRequested
 * with the text, the chosen field and the direction, and the grid replies through showFound. The
 * first choice carries an empty field, which the grid takes as every shown column.
 */
#include "findDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Поиск"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edit = new QLineEdit(this);
    column = new QComboBox(this);
    form->addRow(tr("Текст:"), edit);
    form->addRow(tr("Где искать:"), column);
    layout->addLayout(form);
    status = new QLabel(this);
    layout->addWidget(status);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(tr("Найти далее"), QDialogButtonBox::ActionRole);
    QPushButton* previous = buttons->addButton(tr("Найти назад"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    // As the default button, Enter in the text field searches forward.
    next->setDefault(true);
    layout->addWidget(buttons);
    auto request = [this](bool forward) {
        emit findRequested(edit->text(), column->currentData().toString(), forward);
    };
    connect(next, &QPushButton::clicked, this, [request] { request(true); });
    connect(previous, &QPushButton::clicked, this, [request] { request(false); });
    // The Close button rejects the dialog, which hides it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The list is cleared and rebuilt on every call. A caption with no matching field gets an empty
// field name, and a `current` not in the list selects the first choice.
void FindDialog::setColumns(const QStringList& captions, const QStringList& fields, const QString& current) {
    column->clear();
    column->addItem(tr("Все колонки"), QString());
    for (qsizetype i = 0; i < captions.size(); ++i) column->addItem(captions[i], fields.value(i));
    const int at = column->findData(current);
    column->setCurrentIndex(at >= 0 ? at : 0);
}

void FindDialog::setText(const QString& text) { edit->setText(text); }

// An empty text clears the message of an earlier failed search.
void FindDialog::showFound(bool found) { status->setText(found ? QString() : tr("Текст не найден")); }

} // namespace tav
