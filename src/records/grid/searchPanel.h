#pragma once
// The search panel above a grid: a text box and buttons that move to the
// next or previous row holding the text in any shown column.
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tav {

class SearchPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SearchPanel(QWidget* parent = nullptr);

    QString text() const;
    // Tells the user whether the last search found anything.
    void showFound(bool found);

signals:
    // `again`: look past the current row (the buttons and Enter); otherwise
    // from the current row on (typing).
    void searchRequested(const QString& text, bool forward, bool again);

private:
    QLineEdit* edit;
    QLabel* status;
};

} // namespace tav
