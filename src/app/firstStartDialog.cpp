/*
 * Builds the modal first-start dialog, which names the file the new database will go into and
 * offers four ways to begin as radio buttons. Each button's id in the button group is its
 * FirstStartKind. The open-file option gets a path field with a file picker, and the server option
 * gets host, path and user fields. enableFields keeps only the checked option's fields editable.
 * askFirstStart runs the dialog and, on acceptance, copies the checked id and every field's text
 * into a FirstStartChoice; on cancel it returns nothing.
 */
#include "firstStartDialog.h"

#include "loginDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav {

namespace {

// Creates an unparented line edit with an object name and a starting text, empty by default; the
// layout it is later added to takes ownership of it.
QLineEdit* field(const QString& name, const QString& text = {}) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The host field starts as "localhost" and the user field as kDefaultUser, while the file and path
// fields start empty.
FirstStartDialog::FirstStartDialog(const QString& newDatabase, QWidget* parent)
    : QDialog(parent), kinds(new QButtonGroup(this)), file(field(QStringLiteral("file"))),
      host(field(QStringLiteral("host"), QStringLiteral("localhost"))), path(field(QStringLiteral("path"))),
      user(field(QStringLiteral("user"), kDefaultUser))
{
    setWindowTitle(QStringLiteral("Первый запуск"));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(QStringLiteral("База данных еще не создана. Новая база данных будет создана в файле\n%1")
                                 .arg(newDatabase));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);

    // Each kind's int value serves both as its button-group id and as the suffix of the button's
    // object name, so a kind whose value were 2 would give "kind2". choice() and enableFields turn
    // the checked id back into a kind.
    const std::pair<FirstStartKind, QString> options[] = {
        {FirstStartKind::Empty, QStringLiteral("Создать пустую базу данных")},
        {FirstStartKind::Demo, QStringLiteral("Создать демонстрационный кооператив")},
        {FirstStartKind::OpenFile, QStringLiteral("Открыть файл базы данных")},
        {FirstStartKind::Server, QStringLiteral("Подключиться к серверу")},
    };
    for (const auto& [kind, text] : options) {
        auto* option = new QRadioButton(text);
        option->setObjectName(QStringLiteral("kind%1").arg(int(kind)));
        kinds->addButton(option, int(kind));
        layout->addWidget(option);
        // An option's own fields are laid out right under its radio button, indented 24 pixels
        // from the left.
        if (kind == FirstStartKind::OpenFile) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(24, 0, 0, 0);
            row->addWidget(file);
            auto* browse = new QPushButton(QStringLiteral("Выбрать..."));
            connect(browse, &QPushButton::clicked, this, &FirstStartDialog::chooseFile);
            row->addWidget(browse);
            layout->addLayout(row);
        } else if (kind == FirstStartKind::Server) {
            auto* form = new QFormLayout;
            form->setContentsMargins(24, 0, 0, 0);
            form->addRow(QStringLiteral("&Сервер:"), host);
            form->addRow(QStringLiteral("П&уть к базе данных на сервере:"), path);
            form->addRow(QStringLiteral("&Пользователь:"), user);
            layout->addLayout(form);
        }
    }
    // Empty is checked before idToggled is connected, so this check fires no signal; enableFields
    // is therefore called once by hand to disable the file and server fields from the start.
    kinds->button(int(FirstStartKind::Empty))->setChecked(true);
    connect(kinds, &QButtonGroup::idToggled, this, &FirstStartDialog::enableFields);
    enableFields();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Начать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The file field is made at least 48 average characters wide.
    file->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

void FirstStartDialog::enableFields()
{
    // With Empty or Demo checked, both comparisons fail and all four fields are disabled.
    const auto kind = FirstStartKind(kinds->checkedId());
    file->setEnabled(kind == FirstStartKind::OpenFile);
    for (QLineEdit* edit : {host, path, user})
        edit->setEnabled(kind == FirstStartKind::Server);
}

void FirstStartDialog::chooseFile()
{
    // The picker starts at the field's current text. A cancelled picker returns an empty string,
    // which leaves the field as it was.
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Файл базы данных"), file->text(),
                                                        QStringLiteral("Базы данных (*.fdb);;Все файлы (*)"));
    if (!chosen.isEmpty())
        file->setText(chosen);
}

FirstStartChoice FirstStartDialog::choice() const
{
    // Every field's text is returned whatever kind is checked, so the fields of other kinds carry
    // whatever was typed in them or their defaults.
    return {FirstStartKind(kinds->checkedId()), file->text(), host->text(), path->text(), user->text()};
}

std::optional<FirstStartChoice> askFirstStart(const QString& newDatabase, QWidget* parent)
{
    FirstStartDialog dialog(newDatabase, parent);
    // The dialog lives on the stack and is destroyed on return, so the choice is copied out before
    // that happens.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace tav
