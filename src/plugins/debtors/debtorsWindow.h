#pragma once
// The window "Должники": the persons with a membership or electricity balance below
// zero, the largest debt first, with their boxes and phone, and the totals below.
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QTableWidget;
namespace Firebird { class IAttachment; }

namespace debtors {

class DebtorsWindow final : public QWidget {
    Q_OBJECT
public:
    // The command is checked while the window is open.
    DebtorsWindow(Firebird::IAttachment *attachment, QAction *command, QWidget *parent = nullptr);
    ~DebtorsWindow() override;

    // The size the frame gives the window when it opens.
    QSize sizeHint() const override;

    // Reads the list again; a failure shows its text below the list.
    void refresh();

private:
    Firebird::IAttachment *attachment;
    QPointer<QAction> command;
    QTableWidget *list;
    QLabel *summary;
};

} // namespace debtors
