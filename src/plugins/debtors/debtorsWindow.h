#pragma once
// The window "Должники": the persons with a membership or electricity balance below
// zero, the largest debt first, with their boxes and phone, and the totals below.
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QTableWidget;
struct TavPluginHost;
namespace Firebird { class IAttachment; }

namespace debtors {

class DebtorsWindow final : public QWidget {
    Q_OBJECT
public:
    // The command is checked while the window is open. With a host of version 2 the
    // window reads through the host's attachment of the moment and reads again after a
    // reconnect; an older host's attachment is used as given.
    DebtorsWindow(Firebird::IAttachment *attachment, const TavPluginHost *host, QAction *command,
                  QWidget *parent = nullptr);
    ~DebtorsWindow() override;

    // The size the frame gives the window when it opens.
    QSize sizeHint() const override;

    // Reads the list again; a failure shows its text below the list.
    void refresh();

private:
    Firebird::IAttachment *currentAttachment() const;
    void connectionChanged(Firebird::IAttachment *renewed);

    Firebird::IAttachment *given;       // used only with a host that cannot say the current one
    const TavPluginHost *host;
    QPointer<QAction> command;
    QTableWidget *list;
    QLabel *summary;
};

} // namespace debtors
