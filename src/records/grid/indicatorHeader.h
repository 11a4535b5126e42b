#pragma once
// The indicator column: a narrow strip left of the rows that marks the current
// row, and with a detail panel available shows "+" or "−" to open or close it.
#include "titleHeader.h"

namespace tav {

class IndicatorHeader final : public TitleHeader {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

    void setDetailMarks(bool on) { detailMarks = on; }
    void setDetailOpen(bool open) { detailOpen = open; }
    // The height of a row's own part: a row carrying an open panel is taller.
    void setRowHeight(int height) { rowHeight = height; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    bool detailMarks = false;
    bool detailOpen = false;
    int rowHeight = 0;
};

} // namespace tav
