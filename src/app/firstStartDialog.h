#pragma once
// The dialog of the first start: where the new database goes, and the four
// ways to begin. The server's password is not asked here: the login dialog
// that follows asks for it.
#include "firstStart.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLineEdit;

namespace tav {

class FirstStartDialog final : public QDialog {
    Q_OBJECT

public:
    explicit FirstStartDialog(const QString& newDatabase, QWidget* parent = nullptr);
    FirstStartChoice choice() const;

private:
    void chooseFile();
    void enableFields();

    QButtonGroup* kinds;
    QLineEdit* file;
    QLineEdit* host;
    QLineEdit* path;
    QLineEdit* user;
};

// Nothing when the user cancels.
std::optional<FirstStartChoice> askFirstStart(const QString& newDatabase, QWidget* parent = nullptr);

} // namespace tav
