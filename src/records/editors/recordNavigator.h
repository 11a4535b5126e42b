#pragma once
// A bar of buttons that move through a dataset's rows and insert, delete,
// start editing, post, cancel and re-read them.
#include <QWidget>

#include <functional>

class QToolButton;

namespace tav {

class Dataset;

class RecordNavigator final : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit RecordNavigator(Dataset& dataset, QWidget* parent = nullptr);

    Dataset& dataset() const { return data; }
    QToolButton* button(Button which) const;
    void press(Button which);

    // The order the rows are shown in (a sorted grid's): first, prior, next
    // and last follow it. Without one, the dataset's own order.
    struct RowOrder {
        std::function<int(int row)> positionOf;      // -1: not shown
        std::function<int(int position)> rowAt;      // -1: no row there
    };
    void setRowOrder(RowOrder order);
    // The shown order changed (a new sort): the buttons follow.
    void rowOrderChanged() { updateButtons(); }

    // Runs before the action of every button but "Cancel" (to write what an
    // editor still holds); false stops the action.
    std::function<bool()> beforeAction;

signals:
    // The dataset refused (a post that failed, a row that cannot be deleted).
    void failed(const QString& message);
    // "Edit": the dataset enters editing with the first change, so the owner
    // moves the focus to an editor.
    void editRequested();

private:
    void act(Button which);
    void updateButtons();
    int positionOf(int row) const;
    int rowAt(int position) const;

    Dataset& data;
    RowOrder order;
    QList<QToolButton*> buttons;
};

} // namespace tav
