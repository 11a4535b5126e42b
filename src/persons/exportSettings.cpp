/*
 * Shows the export settings, which are read from two sections of the settings store, and writes
 * them back only when the user accepts a form that has no refusal. The constructor fills each
 * field from the contacts section or the accounting section. showKind enables only the fields of
 * the chosen kind of address book. accept runs refusal before any write, so a refused form stores
 * nothing, stays open, and shows the reason in red under the fields.
 */
#include "exportSettings.h"

#include "contactsSettings.h"
#include "programSettings.h"
#include "settingsStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tav {

namespace {

// These are both the item data of the kind box and the values stored under the kind key; showKind,
// refusal and accept compare the current item's data with them.
const QString folderKind = QStringLiteral("Папка");
const QString cardDavKind = QStringLiteral("CardDAV");
// This is the settings section that holds the accounting database's address, separate from
// contacts::settingsSection.
const QString accountingSection = QStringLiteral("1С");

QLineEdit* lineFor(QWidget* parent, const QString& name, const QString& value) {
    auto* line = new QLineEdit(value, parent);
    line->setObjectName(name);
    line->setMinimumWidth(360);
    return line;
}

bool carriesPassword(const QString& text) { return !QUrl(text.trimmed()).password().isEmpty(); }

} // namespace

ExportSettingsDialog::ExportSettingsDialog(SettingsStore& settingsStore, QWidget* parent)
    : QDialog(parent), store(settingsStore) {
    setObjectName(QStringLiteral("dlgExportSettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    const QString section = contacts::settingsSection;

    auto* contactsBox = new QGroupBox(QStringLiteral("Контакты"), this);
    auto* contactsForm = new QFormLayout(contactsBox);
    kind = new QComboBox(contactsBox);
    kind->setObjectName(QStringLiteral("contactsKind"));
    kind->addItem(QStringLiteral("Папка файлов vCard"), folderKind);
    kind->addItem(QStringLiteral("Адресная книга CardDAV"), cardDavKind);
    const QString storedKind = store.readText(section, QStringLiteral("Хранилище"), folderKind).trimmed();
    // A stored kind other than CardDAV, in any letter case, selects the folder item at index 0. So
    // does a missing key, which reads as folderKind.
    kind->setCurrentIndex(storedKind.compare(cardDavKind, Qt::CaseInsensitive) == 0 ? 1 : 0);
    contactsForm->addRow(QStringLiteral("Куда выгружать:"), kind);

    folder = lineFor(contactsBox, QStringLiteral("contactsFolder"), store.readText(section, QStringLiteral("Папка")));
    // The placeholder only shows the default folder; an untouched field is stored as an empty
    // string.
    folder->setPlaceholderText(QDir::toNativeSeparators(contacts::defaultContactsFolder()));
    auto* browse = new QPushButton(QStringLiteral("Выбрать..."), contactsBox);
    connect(browse, &QPushButton::clicked, this, &ExportSettingsDialog::chooseFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    contactsForm->addRow(QStringLiteral("Папка:"), folderRow);
    address = lineFor(contactsBox, QStringLiteral("contactsAddress"), store.readText(section, QStringLiteral("Адрес")));
    address->setPlaceholderText(QStringLiteral("https://сервер/адресная/книга/"));
    contactsForm->addRow(QStringLiteral("Адрес:"), address);
    user = lineFor(contactsBox, QStringLiteral("contactsUser"), store.readText(section, QStringLiteral("Пользователь")));
    contactsForm->addRow(QStringLiteral("Пользователь:"), user);

    auto* accountingBox = new QGroupBox(QStringLiteral("Бухгалтерия 1С"), this);
    auto* accountingForm = new QFormLayout(accountingBox);
    base = lineFor(accountingBox, QStringLiteral("accountingBase"), store.readText(accountingSection, QStringLiteral("База")));
    base->setPlaceholderText(QStringLiteral("https://пользователь@сервер/база/odata/standard.odata"));
    accountingForm->addRow(QStringLiteral("Адрес базы:"), base);

    auto* note = new QLabel(QStringLiteral("Пароли здесь не хранятся: программа спросит их, когда они понадобятся."), this);
    note->setWordWrap(true);
    refused = new QLabel(this);
    refused->setObjectName(QStringLiteral("refusal"));
    refused->setStyleSheet(QStringLiteral("color: #b00000"));
    refused->setWordWrap(true);
    refused->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contactsBox);
    layout->addWidget(accountingBox);
    layout->addWidget(note);
    layout->addWidget(refused);
    layout->addWidget(buttons);
    // This is connected once every field exists, and called once so that the first enabled state
    // matches the stored kind.
    connect(kind, &QComboBox::currentIndexChanged, this, &ExportSettingsDialog::showKind);
    showKind();
}

// Only the fields of the chosen kind of address book can be edited.
void ExportSettingsDialog::showKind() {
    const bool toFolder = kind->currentData().toString() == folderKind;
    folder->setEnabled(toFolder);
    address->setEnabled(!toFolder);
    user->setEnabled(!toFolder);
}

void ExportSettingsDialog::chooseFolder() {
    const QString start = folder->text().isEmpty() ? contacts::defaultContactsFolder() : folder->text();
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка контактов"), start);
    // A cancelled folder dialog returns an empty string and leaves the field as it was.
    if (!chosen.isEmpty()) folder->setText(QDir::toNativeSeparators(chosen));
}

QString ExportSettingsDialog::refusal() const {
    // Only the CardDAV kind needs an address; the folder kind passes even with an empty folder
    // field.
    if (kind->currentData().toString() == cardDavKind && address->text().trimmed().isEmpty())
        return QStringLiteral("Укажите адрес адресной книги CardDAV.");
    // Both addresses are checked whatever kind is chosen, because accept stores both of them.
    if (carriesPassword(address->text()) || carriesPassword(base->text()))
        return QStringLiteral("В адресе записан пароль: уберите его, программа спросит пароль сама.");
    return {};
}

void ExportSettingsDialog::accept() {
    const QString why = refusal();
    refused->setText(why);
    refused->setVisible(!why.isEmpty());
    // The refusal label is updated on every press, so a reason from an earlier press disappears
    // once the form passes.
    if (!why.isEmpty()) return;
    const QString section = contacts::settingsSection;
    // The kind is stored as the item data, not the displayed text; the other values are trimmed
    // first.
    store.writeText(section, QStringLiteral("Хранилище"), kind->currentData().toString());
    store.writeText(section, QStringLiteral("Папка"), folder->text().trimmed());
    store.writeText(section, QStringLiteral("Адрес"), address->text().trimmed());
    store.writeText(section, QStringLiteral("Пользователь"), user->text().trimmed());
    store.writeText(accountingSection, QStringLiteral("База"), base->text().trimmed());
    QDialog::accept();
}

void ShowExportSettings(QWidget* parent) {
    // The dialog runs modally, and its result is ignored because accept itself writes the
    // settings.
    ExportSettingsDialog dialog(settings(), parent);
    dialog.exec();
}

} // namespace tav
