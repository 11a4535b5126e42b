/*
 * Builds the preview main window around a PageView and an outline tree, with two tool bars of
 * actions, and keeps the prepared pages and an optional private copy of the source report.
 * setPages is the one place pages come in: the constructor, opening a .tpr file and re-preparation
 * after page setup or editing all go through it. It resets the view, the page counter, the outline
 * and the find position. Actions that need a source report are disabled when there is none. The
 * tool bar handlers for printing, export, save and open catch exceptions and show them in a
 * message box.
 */
#include "reportPreview.h"

#include "pageSetupDialog.h"
#include "pageView.h"
#include "report.h"
#include "reportDesigner.h"
#include "reportExport.h"
#include "reportPrinting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace tav::report {

namespace {

// Zoom box entries in combo order; applyZoom indexes this table with the box's index, so the two
// must stay in step.
struct Zoom {
    const char* title;
    double factor;   // 0: fit the width, -1: the whole page
};
const Zoom zooms[] = {{"50%", 0.5}, {"75%", 0.75}, {"100%", 1}, {"150%", 1.5}, {"200%", 2},
                      {"По ширине", 0}, {"Страница целиком", -1}};

const QString preparedFilter = QStringLiteral("Подготовленные отчеты (*.tpr)");

// Errors of the program's own Error type carry a text meant for the user; any other exception
// shows its what() decoded as local 8-bit.
void showError(QWidget* parent, const std::exception& e) {
    const auto* known = dynamic_cast<const Error*>(&e);
    QMessageBox::critical(parent, QString(), known ? known->text : QString::fromLocal8Bit(e.what()));
}

} // namespace

ReportPreview::ReportPreview(PreparedReport prepared, const Report* source, QWidget* parent)
    : QMainWindow(parent, Qt::Window), own(source ? source->copy() : nullptr) {
    setObjectName(QStringLiteral("frxPreviewForm"));
    // The window deletes itself when closed, so the pointer returned by ShowReport is invalid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    pageView = new PageView(this);
    pageView->setObjectName(QStringLiteral("pageView"));
    outline = new QTreeWidget(this);
    outline->setObjectName(QStringLiteral("outline"));
    outline->setHeaderHidden(true);
    outline->hide();
    auto* split = new QSplitter(this);
    split->addWidget(outline);
    split->addWidget(pageView);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    createActions();
    connect(pageView, &PageView::currentPageChanged, this, &ReportPreview::updatePosition);
    // Outline items hold the 0-based page and the top in millimetres as user data, set by
    // createOutline.
    connect(outline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        pageView->showPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
    });
    // A page's width at 100 % and as much of its height as the screen holds.
    const QSize wanted(900, 1000);
    const QScreen* shown = QGuiApplication::primaryScreen();
    // The window is kept within 95% of the primary screen's free area; with no screen the fixed
    // size is used.
    resize(shown ? wanted.boundedTo(shown->availableGeometry().size() * 0.95) : wanted);
    // setPages comes last, since it uses pageBox and pageCount, which createActions makes.
    setPages(std::move(prepared));
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::createActions() {
    QToolBar* bar = addToolBar(QStringLiteral("Просмотр"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text-only action with an object name, which findChild relies on later, and an
    // optional shortcut.
    auto add = [&](const QString& text, const QString& name, auto slot, const QKeySequence& key = {}) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(name);
        a->setShortcut(key);
        return a;
    };
    add(QStringLiteral("Печать"), QStringLiteral("aPrint"), &ReportPreview::print, QKeySequence::Print);
    copiesBox = new QSpinBox(bar);
    copiesBox->setObjectName(QStringLiteral("copies"));
    copiesBox->setRange(1, 999);
    copiesBox->setPrefix(QStringLiteral("Копий: "));
    // The source report's copy count, at least 1; 1 when there is no source.
    copiesBox->setValue(own ? std::max(1, own->copies) : 1);
    bar->addWidget(copiesBox);
    bar->addSeparator();
    add(QStringLiteral("Открыть"), QStringLiteral("aOpen"), &ReportPreview::openPreparedFile, QKeySequence::Open);
    add(QStringLiteral("Сохранить"), QStringLiteral("aSave"), &ReportPreview::savePrepared, QKeySequence::Save);
    auto* exportMenu = new QMenu(this);
    const QList<ExportFormat>& formats = exportFormats();
    for (int i = 0; i < formats.size(); ++i)
        exportMenu->addAction(formats[i].title, this, [this, i] { exportAs(i); });
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("aExport"));
    exportButton->setText(QStringLiteral("Экспорт"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    add(QStringLiteral("Быстрый экспорт"), QStringLiteral("aQuickExport"), &ReportPreview::quickExport);
    bar->addSeparator();
    QAction* outlineAction = add(QStringLiteral("Структура"), QStringLiteral("aOutline"), [this] {
        outline->setVisible(!outline->isVisible());
    });
    outlineAction->setCheckable(true);
    add(QStringLiteral("Параметры страницы"), QStringLiteral("aPageSetup"), &ReportPreview::pageSetup);
    add(QStringLiteral("Редактировать"), QStringLiteral("aEdit"), &ReportPreview::edit);
    // The page row: zoom, find and the navigator, so that no button hides behind
    // the tool bar's overflow in a window of ordinary width.
    addToolBarBreak();
    bar = addToolBar(QStringLiteral("Страницы"));
    bar->setObjectName(QStringLiteral("pagesToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    zoomBox = new QComboBox(bar);
    zoomBox->setObjectName(QStringLiteral("zoom"));
    for (const Zoom& z : zooms) zoomBox->addItem(QString::fromUtf8(z.title));
    // Index 2 is the 100% entry, matching PageView's starting zoom of 1.
    zoomBox->setCurrentIndex(2);
    // activated fires only on a user's choice, so the setCurrentIndex above applies no zoom.
    connect(zoomBox, &QComboBox::activated, this, &ReportPreview::applyZoom);
    bar->addWidget(zoomBox);
    findBox = new QLineEdit(bar);
    findBox->setObjectName(QStringLiteral("findText"));
    findBox->setPlaceholderText(QStringLiteral("Найти"));
    findBox->setMaximumWidth(160);
    connect(findBox, &QLineEdit::returnPressed, this, [this] { find(findBox->text()); });
    bar->addWidget(findBox);
    add(QStringLiteral("Найти далее"), QStringLiteral("aFind"), [this] { find(findBox->text()); }, QKeySequence::FindNext);
    bar->addSeparator();
    add(QStringLiteral("|<"), QStringLiteral("aFirst"), [this] { goToPage(1); }, QKeySequence(Qt::CTRL | Qt::Key_Home));
    // Stepping before the first page or past the last is harmless, because showPage clamps the
    // index.
    add(QStringLiteral("<"), QStringLiteral("aPrior"), [this] { goToPage(currentPage() - 1); }, QKeySequence(Qt::Key_PageUp));
    pageBox = new QSpinBox(bar);
    pageBox->setObjectName(QStringLiteral("pageNumber"));
    pageBox->setMinimum(1);
    // editingFinished fires on Enter or when the box loses focus.
    connect(pageBox, &QSpinBox::editingFinished, this, [this] { goToPage(pageBox->value()); });
    bar->addWidget(pageBox);
    pageCount = new QLabel(bar);
    bar->addWidget(pageCount);
    add(QStringLiteral(">"), QStringLiteral("aNext"), [this] { goToPage(currentPage() + 1); }, QKeySequence(Qt::Key_PageDown));
    // The page count used as a 1-based number; with no pages, showPage returns without scrolling.
    add(QStringLiteral(">|"), QStringLiteral("aLast"), [this] { goToPage(int(pages.pages.size())); }, QKeySequence(Qt::CTRL | Qt::Key_End));
    const bool editable = own != nullptr;
    for (const char* name : {"aPageSetup", "aEdit"})
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(editable);
}

// The view keeps a pointer to the member, so the member is handed over after the move. foundPage
// is reset so the next find starts from the first page.
void ReportPreview::setPages(PreparedReport prepared) {
    pages = std::move(prepared);
    setWindowTitle(pages.title.isEmpty() ? QStringLiteral("Просмотр отчета")
                                         : QStringLiteral("%1 — просмотр").arg(pages.title));
    pageView->setReport(&pages);
    // The maximum is kept at least 1, equal to the minimum, for a report with no pages.
    pageBox->setMaximum(std::max(1, int(pages.pages.size())));
    pageCount->setText(QStringLiteral(" из %1 ").arg(pages.pages.size()));
    createOutline();
    foundPage = -1;
    updatePosition();
}

// Entries come in document order with a level, and parents holds the chain of open items. The
// chain is cut back until it is shorter than the entry's level, so levels 1, 2, 2, 1 give A with
// children B and C, and then D at the top level. A level of 0 or less always lands at the top
// level.
void ReportPreview::createOutline() {
    outline->clear();
    QList<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : pages.outline) {
        while (parents.size() >= e.level && !parents.isEmpty()) parents.removeLast();
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(outline) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.top);
        parents.append(item);
    }
    // A report without an outline gets one item per page with no top stored, which reads back as
    // 0, so activating an item shows its page from the top.
    if (pages.outline.isEmpty())
        for (int i = 0; i < pages.pages.size(); ++i) {
            auto* item = new QTreeWidgetItem(outline);
            item->setText(0, QStringLiteral("Страница %1").arg(i + 1));
            item->setData(0, Qt::UserRole, i);
        }
}

int ReportPreview::copies() const { return copiesBox->value(); }
int ReportPreview::currentPage() const { return pageView->currentPage() + 1; }

// The page number box and the status bar both follow the page at the top of the view.
void ReportPreview::updatePosition() {
    pageBox->setValue(currentPage());
    statusBar()->showMessage(QStringLiteral("Страница %1 из %2").arg(currentPage()).arg(pages.pages.size()));
}

void ReportPreview::goToPage(int page) {
    pageView->showPage(page - 1);
    updatePosition();
}

// Factors 0 and -1 select the fit modes, computed from the viewport's size at the moment the entry
// is chosen.
void ReportPreview::applyZoom(int index) {
    const double factor = zooms[index].factor;
    pageView->setZoom(factor > 0 ? factor : (factor == 0 ? pageView->fitWidthZoom() : pageView->fitPageZoom()));
}

// Searches the pages in a ring that starts after the page of the last hit. With 5 pages and a hit
// at index 2, the next search checks indexes 3, 4, 0, 1, 2. Only the first matching item on a page
// is used, so repeated finds move page by page. The highlight is passed on before the empty-text
// check.
bool ReportPreview::find(const QString& text, bool fromStart) {
    pageView->setHighlight(text);
    if (text.isEmpty()) return false;
    const int count = int(pages.pages.size());
    const int start = fromStart ? 0 : foundPage + 1;
    for (int n = 0; n < count; ++n) {
        const int page = (start + n) % count;
        for (const PageItem& item : pages.pages[page].items)
            if (item.text.contains(text, Qt::CaseInsensitive)) {
                foundPage = page;
                pageView->showPage(page, item.rect.top());
                updatePosition();
                return true;
            }
    }
    statusBar()->showMessage(QStringLiteral("Текст «%1» не найден").arg(text));
    return false;
}

void ReportPreview::print() {
    try {
        QPrinter printer(QPrinter::HighResolution);
        // The source report's printer name, when there is a source, selects the starting printer;
        // the copy count comes from the tool bar box.
        choosePrinter(printer, own ? own->printerName : QString());
        printer.setDocName(pages.title);
        printer.setCopyCount(copies());
        QPrintDialog dialog(&printer, this);
        // The dialog offers pages 1 to the page count, at least 1.
        dialog.setMinMax(1, std::max(1, int(pages.pages.size())));
        if (dialog.exec() != QDialog::Accepted) return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        // A page range goes to printReport only when the user chose one; otherwise both bounds are
        // 0.
        printReport(pages, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

void ReportPreview::exportTo(const QString& path) { exportReport(pages, path); }

void ReportPreview::exportAs(int format) {
    const ExportFormat& f = exportFormats()[format];
    QFileDialog dialog(this, QStringLiteral("Экспорт в %1").arg(f.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(f.filter);
    dialog.setDefaultSuffix(f.extension);
    // The report title suggests the file name, or a generic word when the title is empty.
    dialog.selectFile(pages.title.isEmpty() ? QStringLiteral("отчет") : pages.title);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        exportTo(dialog.selectedFiles().value(0));
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

// PDF into a temporary folder, opened at once in the system's viewer.
void ReportPreview::quickExport() {
    try {
        // The .pdf ending is what makes exportTo choose PDF; the file is then handed to the
        // system's default handler.
        const QString path = QDir::temp().filePath((pages.title.isEmpty() ? QStringLiteral("отчет") : pages.title) +
                                                   QStringLiteral(".pdf"));
        exportTo(path);
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

// The namespace qualifier is needed because the member function savePrepared would otherwise hide
// the free function of that name.
void ReportPreview::savePreparedTo(const QString& path) { writeWholeFile(path, report::savePrepared(pages)); }

// An unopenable file throws Error with the path and the system's reason; loaded pages replace the
// current ones through setPages.
void ReportPreview::openPrepared(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, file.errorString()));
    setPages(loadPrepared(file.readAll()));
}

void ReportPreview::savePrepared() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить подготовленный отчет"), {}, preparedFilter);
    if (path.isEmpty()) return;
    try {
        // The .tpr extension is added when the user left it off.
        savePreparedTo(path.endsWith(QStringLiteral(".tpr")) ? path : path + QStringLiteral(".tpr"));
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

void ReportPreview::openPreparedFile() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть подготовленный отчет"), {}, preparedFilter);
    if (path.isEmpty()) return;
    try {
        openPrepared(path);
    } catch (const std::exception& e) {
        showError(this, e);
    }
}

// Edits a copy of the template and sets it back. The modified flag is saved before setDesign and
// put back after it, so a page change made in the preview leaves the flag as it was.
void ReportPreview::pageSetup() {
    if (!own) return;
    ReportTemplate design = own->design();
    if (!editPageSetup(this, design.page)) return;
    const bool modified = own->modified;
    own->setDesign(design);
    own->modified = modified;
    reprepare();
}

void ReportPreview::edit() {
    if (!own) return;
    // The designer works on the preview's own copy, and the pages are prepared again afterwards
    // whatever was done in it.
    DesignReport(*own, this);
    reprepare();
}

// A ReportError carries the pages made before the fault: they are shown first, then the message.
// Other exceptions are not caught here.
void ReportPreview::reprepare() {
    try {
        setPages(own->prepare());
    } catch (const ReportError& e) {
        setPages(e.partial);
        showError(this, e);
    }
}

// The preview takes a copy of report, so the caller's report may change afterwards without
// affecting it.
ReportPreview* ShowPreparedReport(Report& report, PreparedReport prepared, QWidget* parent) {
    auto* preview = new ReportPreview(std::move(prepared), &report, parent);
    preview->show();
    return preview;
}

// On a preparation fault the message comes first, and then the preview opens with the partial
// pages.
ReportPreview* ShowReport(Report& report, QWidget* parent) {
    try {
        return ShowPreparedReport(report, report.prepare(), parent);
    } catch (const ReportError& e) {
        QMessageBox::critical(parent, QString(), e.text);
        return ShowPreparedReport(report, e.partial, parent);
    }
}

} // namespace tav::report
