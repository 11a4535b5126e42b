#pragma once
// The detail panel of a grid's row: a panel that opens under the current row
// inside the table, as wide as the table, pushing the rows below it down. The
// row grows by the panel's height; the user may drag the panel's lower edge.
#include <QObject>

class QWidget;

namespace tav {

class GridView;

class RowDetail final : public QObject {
    Q_OBJECT
public:
    explicit RowDetail(GridView& view);

    // Where the window puts its widgets; named "RowDetailData".
    QWidget* content() const { return contentWidget; }

    void setPanelHeight(int height);
    int panelHeight() const { return height; }
    void setResizable(bool on);

    bool isOpen() const { return openRow >= 0; }
    int row() const { return openRow; }   // of the view; -1 when closed
    void open(int viewRow);
    void close();

    // Around a change of the view's rows: the panel lets go of its row and
    // then takes the row given.
    void release();
    void attach(int viewRow);

    // Follows scrolling and resizing.
    void place();

signals:
    void heightChanged(int height);
    // The row of the view that now carries the panel; -1: none.
    void carrierChanged(int viewRow);

private:
    void enlarge(int viewRow, bool on);

    GridView& view;
    QWidget* frame = nullptr;          // child of the view's viewport
    QWidget* contentWidget = nullptr;  // child of frame
    QWidget* grip = nullptr;           // child of frame
    int height = 200;
    int openRow = -1;
    int enlargedRow = -1;
};

} // namespace tav
