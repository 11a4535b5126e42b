#pragma once
// The window that shows a call to the database server that waits long: how
// long it has waited so far, and "Прервать", which stops the call (when the
// server does not answer the stop either, the connection is given up and the
// program asks whether to reconnect). Meanwhile the program's windows go on
// painting; the window is modal, so nothing else is typed or clicked.
#include "serverCalls.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tav {

class ServerWaitWindow final : public QDialog, public ServerWaitView {
    Q_OBJECT
public:
    explicit ServerWaitWindow(ServerCalls& calls, QWidget* parent = nullptr);

    void begin() override;
    void processEvents(int milliseconds) override;
    void end() override;

    QPushButton* interruptButton() const { return interruptCall; }

protected:
    void reject() override;   // Escape and the close box stop the call too

private:
    void showWaited();

    ServerCalls& calls;
    QLabel* text;
    QPushButton* interruptCall;
    int depth = 0;
};

} // namespace tav
