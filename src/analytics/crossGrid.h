#pragma once
// The grid that draws a cross-table: column headings above, row headings on
// the left (both stay in place while the values scroll), the values, totals
// in light yellow and measure captions in green. A heading with members
// under it carries a box that collapses or expands it; a double-click on a
// value asks for the rows behind it. Only the visible cells are drawn.
#include "crossTable.h"

#include <QAbstractScrollArea>

#include <vector>

namespace tav::analytics {

class CrossGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static const QColor totalColour;     // red 255, green 255, blue 235
    static const QColor measureColour;

    explicit CrossGrid(QWidget* parent = nullptr);

    // The table shown (not owned; it must outlive its showing); null shows nothing.
    void setTable(const CrossTable* table);
    const CrossTable* table() const { return shown; }

    int currentRow() const { return row; }         // entries; -1: none
    int currentColumn() const { return column; }
    void setCurrentCell(int rowEntry, int columnEntry);

    // Where things are, in viewport coordinates (for the mouse and for tests).
    QRect cellRect(int rowEntry, int columnEntry) const;
    QRect headingRect(Axis axis, int entry, int level) const;
    // The box that collapses or expands the member of a heading.
    QRect toggleRect(Axis axis, int entry, int level) const;

signals:
    void currentCellChanged(int rowEntry, int columnEntry);
    void drillThrough(int rowEntry, int columnEntry);
    void memberToggled(tav::analytics::Axis axis, int node);
    void headingMenuRequested(tav::analytics::Axis axis, int level, const QPoint& globalPos);
    void valueMenuRequested(int rowEntry, int columnEntry, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Hit {
        enum class Kind { None, Corner, Heading, Value } kind = Kind::None;
        Axis axis = Axis::Rows;
        int entry = -1;    // for headings and values: the row entry (or column entry for column headings)
        int entry2 = -1;   // for values: the column entry
        int level = -1;
    };

    void measure();
    void updateScrollBars();
    Hit hitAt(const QPoint& pos) const;
    int rowAt(int y) const;        // entry under a viewport y in the values, -1 outside
    int columnAt(int x) const;
    int headingWidth() const;      // the row headings' columns together
    int headingHeight() const;     // the column headings' rows together
    int columnLeft(int entry) const;   // in content coordinates
    // Neighbours sharing a heading form a run: its first and last entry.
    std::pair<int, int> run(Axis axis, int entry, int level) const;
    bool canToggle(Axis axis, int entry, int level) const;

    void paintValues(QPainter& p, const QRect& area);
    void paintColumnHeadings(QPainter& p);
    void paintRowHeadings(QPainter& p);
    void paintCorner(QPainter& p);
    void paintHeading(QPainter& p, const QRect& cell, Axis axis, int entry, int level, const QRect& visible);

    const CrossTable* shown = nullptr;
    int rowHeight = 20;
    std::vector<int> levelWidths;    // row heading columns
    std::vector<int> columnWidths;   // value columns
    std::vector<int> columnStarts;   // their left edges, content coordinates
    int row = -1;
    int column = -1;
};

} // namespace tav::analytics
