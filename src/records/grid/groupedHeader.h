#pragma once
// The column titles of a grid: one row per title level, where neighbouring
// columns with the same group share one cell above their own titles, a sort
// marker (with its place when several columns sort), bold titles and hints.
#include <QFont>
#include "titleHeader.h"
#include <QStringList>

#include <vector>

namespace tav {

class GridSortProxy;

struct SectionTitle {
    QStringList levels;   // top first; the last one is the column's own title
    QString hint;
    bool bold = false;
};

class GroupedHeader final : public TitleHeader {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget* parent = nullptr);

    // Titles by model column; columns without one show the model's header text.
    void setTitles(std::vector<SectionTitle> titles);
    const SectionTitle* title(int logicalIndex) const;
    int levelCount() const { return levels; }

    void setSortSource(const GridSortProxy* proxy) { sortSource = proxy; }
    // The width at the viewport's left that another view covers (the frozen
    // columns): a group heading reaching out from under it is centred on
    // the part in sight.
    void setCoveredWidth(int pixels);
    void setFlat(bool on) override;

    // The cell of a title level over this column: a group heading spans the
    // shown neighbours sharing the group down to that level.
    QRect groupCell(int logicalIndex, int level) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;

private:
    int levelHeight() const;
    bool sameGroup(int logicalA, int logicalB, int level) const;
    void paintCell(QPainter* painter, const QRect& rect, const QString& text, bool bold) const;
    void paintSortMarker(QPainter* painter, const QRect& cell, int logicalIndex) const;

    std::vector<SectionTitle> titles;
    int levels = 1;
    int covered = 0;
    const GridSortProxy* sortSource = nullptr;
};

} // namespace tav
