#pragma once
// The main window: a maximised frame holding one child window per register.
#include <QMainWindow>

class QMdiArea;

namespace tav {

class TfrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    QMdiArea* workspace() const { return mdi; }

private:
    QMdiArea* mdi;
};

} // namespace tav
