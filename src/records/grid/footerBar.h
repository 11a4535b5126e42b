#pragma once
// The footer row under a grid's table: one cell per shown column, lined up
// with the columns (the frozen ones included) and following the scrolling.
// It paints texts computed elsewhere; painting computes nothing.
#include <QWidget>

#include <vector>

namespace tav {

class GridView;

class FooterBar final : public QWidget {
    Q_OBJECT
public:
    explicit FooterBar(const GridView& view, QWidget* parent = nullptr);

    // Texts and alignments by model column.
    void setCells(std::vector<QString> texts, std::vector<Qt::Alignment> alignments);
    const std::vector<QString>& texts() const { return cellTexts; }
    void setFlat(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCell(QPainter& painter, const QRect& rect, int logicalColumn) const;

    const GridView& view;
    std::vector<QString> cellTexts;
    std::vector<Qt::Alignment> cellAlignments;
    bool flat = true;
};

} // namespace tav
