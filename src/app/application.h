#pragma once
// The application object: whatever an event handler does not catch ends that
// operation and is shown in one error box; the program goes on. It speaks
// Russian: Russian formats unless the system's locale is Russian already, and
// Qt's own texts in Russian.
#include <QApplication>
#include <exception>
#include <memory>

class QTranslator;

namespace tav {

class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure in the default error box (a silent abort shows nothing).
    static void showException(const std::exception& failure);

private:
    std::unique_ptr<QTranslator> qtTexts;
};

} // namespace tav
