#pragma once
// The application object: whatever an event handler does not catch ends that
// operation and is shown in one error box; the program goes on.
#include <QApplication>
#include <exception>

namespace tav {

class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure in the default error box (a silent abort shows nothing).
    static void showException(const std::exception& failure);
};

} // namespace tav
