#pragma once
// The pages of a prepared report one under the other, as they will print,
// at a zoom; only the pages in sight are drawn.
#include "preparedReport.h"

#include <QAbstractScrollArea>

namespace tav::report {

class PageView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    void setZoom(double zoom);                 // 1: life size
    double zoom() const { return zoomFactor; }
    double fitWidthZoom() const;
    double fitPageZoom() const;

    int currentPage() const;                   // 0-based: the page at the top of the view
    void showPage(int page, double topMm = 0);
    void setHighlight(const QString& text);

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double pixelsPerMm() const;
    int pageTop(int page) const;    // in content pixels
    void updateScrollBars();

    const PreparedReport* report = nullptr;
    double zoomFactor = 1;
    QString highlight;
    QList<int> tops;                // content y of every page
    int lastPage = -1;
};

} // namespace tav::report
