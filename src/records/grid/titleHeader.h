#pragma once
// The common ground of the grid's headers: title cells drawn flat (a plain
// button-coloured cell with a thin line right and below) or in the desktop's
// raised style.
#include <QHeaderView>
#include <QStyleOptionHeader>

namespace tav {

class TitleHeader : public QHeaderView {
    Q_OBJECT
public:
    using QHeaderView::QHeaderView;
    virtual void setFlat(bool on) { flat = on; }

protected:
    void paintCellBackground(QPainter* painter, const QRect& rect,
                             QStyleOptionHeader::SectionPosition position = QStyleOptionHeader::Middle) const;

    bool flat = true;
};

} // namespace tav
