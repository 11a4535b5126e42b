#pragma once
// A logout, a shutdown, Ctrl+C or a closed terminal (SIGTERM, SIGINT, SIGHUP)
// closes the main window the normal way, as its close box does: what the
// register windows hold is posted first, and a refused post lets the user
// stay. The program ends with its main window, as ever.
#include <QObject>

class QSocketNotifier;
class QWidget;

namespace tav {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // Takes the signals over for the window until destroyed (one at a time).
    explicit TerminationSignals(QWidget& window);
    ~TerminationSignals() override;   // the signals' default handling comes back

private:
    void received();

    QWidget& window;
    QSocketNotifier* notifier = nullptr;   // child
    bool closing = false;
};

} // namespace tav
