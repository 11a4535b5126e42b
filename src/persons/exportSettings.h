#pragma once
// The settings of the persons window's exports in a dialog ("Сервис" >
// "Настройки..."): where the contacts go (a folder of vCards or a CardDAV
// address book, with its user) and the address of the accounting database.
// Passwords are never asked here: the program asks for them when it needs
// them and keeps them out of the settings file.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tav {

class SettingsStore;

class ExportSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    ExportSettingsDialog(SettingsStore& store, QWidget* parent = nullptr);

    QComboBox* contactsKind() const { return kind; }
    QLineEdit* contactsFolder() const { return folder; }
    QLineEdit* contactsAddress() const { return address; }
    QLineEdit* contactsUser() const { return user; }
    QLineEdit* accountingBase() const { return base; }

    // Why the values cannot be stored; empty when they can.
    QString refusal() const;

    void accept() override;

private:
    void showKind();
    void chooseFolder();

    SettingsStore& store;
    QComboBox* kind = nullptr;
    QLineEdit* folder = nullptr;
    QLineEdit* address = nullptr;
    QLineEdit* user = nullptr;
    QLineEdit* base = nullptr;
    QLabel* refused = nullptr;
};

// Opens the dialog on the program's settings.
void ShowExportSettings(QWidget* parent);

} // namespace tav
