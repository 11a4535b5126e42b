#pragma once
// A bar of buttons that move through a dataset's rows and insert, delete,
// start editing, post, cancel and re-read them.
#include <QWidget>

class QToolButton;

namespace tav {

class Dataset;

class RecordNavigator final : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit RecordNavigator(Dataset& dataset, QWidget* parent = nullptr);

    QToolButton* button(Button which) const;
    void press(Button which);

signals:
    // The dataset refused (a post that failed, a row that cannot be deleted).
    void failed(const QString& message);
    // "Edit": the dataset enters editing with the first change, so the owner
    // moves the focus to an editor.
    void editRequested();

private:
    void act(Button which);
    void updateButtons();

    Dataset& data;
    QList<QToolButton*> buttons;
};

} // namespace tav
