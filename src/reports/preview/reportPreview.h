#pragma once
// The preview of a prepared report: its pages as they will print, with
// print, open and save of a prepared report, export (PDF, XLSX, RTF, JPEG)
// and quick export, zoom, page navigation, find, the outline, page setup, the
// number of copies, and an edit button that opens the designer.
#include "preparedReport.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class QLabel;

namespace tav::report {

class PageView;
class Report;

class ReportPreview final : public QMainWindow {
    Q_OBJECT
public:
    // `source`: the report the pages came from (copies, printer, edit, page setup); may
    // be none. The preview keeps a copy of its own: loading another report into the
    // source later changes nothing here.
    ReportPreview(PreparedReport prepared, const Report* source, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The preview's own report (none when it was opened without one).
    Report* report() const { return own.get(); }

    const PreparedReport& prepared() const { return pages; }
    PageView* view() const { return pageView; }
    int copies() const;
    int currentPage() const;            // 1-based

    void goToPage(int page);            // 1-based
    bool find(const QString& text, bool fromStart = false);   // the next page holding the text
    void exportTo(const QString& path); // by the file's extension
    void savePreparedTo(const QString& path);
    void openPrepared(const QString& path);

private:
    void createActions();
    void createOutline();
    void setPages(PreparedReport prepared);
    void updatePosition();
    void applyZoom(int index);
    void print();
    void exportAs(int format);
    void quickExport();
    void savePrepared();
    void openPreparedFile();
    void pageSetup();
    void edit();
    void reprepare();

    PreparedReport pages;
    std::unique_ptr<Report> own;
    PageView* pageView = nullptr;
    QTreeWidget* outline = nullptr;
    QComboBox* zoomBox = nullptr;
    QSpinBox* pageBox = nullptr;
    QLabel* pageCount = nullptr;
    QSpinBox* copiesBox = nullptr;
    QLineEdit* findBox = nullptr;
    int foundPage = -1;
};

// Prepares the report (clearing its last prepared pages) and opens the preview.
// A fault of the preparation is shown, then the preview opens with what was made.
ReportPreview* ShowReport(Report& report, QWidget* parent = nullptr);
// Opens the preview of pages already prepared.
ReportPreview* ShowPreparedReport(Report& report, PreparedReport prepared, QWidget* parent = nullptr);

} // namespace tav::report
