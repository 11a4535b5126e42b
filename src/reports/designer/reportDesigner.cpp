/*
 * Runs the modal report designer: a canvas for the page, a property panel and a tree of variables,
 * queries and functions, all editing one working template. Each edit from the canvas, the panel or
 * the toolbar ends in designChanged, which saves the template as bytes into an undo history, hands
 * it to the report and marks the work unsaved; undo and redo load a saved state back. Selection
 * flows from the canvas to the panel through selectionChanged, which rebuilds the panel's form.
 * Saving goes through the report's onSaveReport callback, and closing asks to save unsaved work.
 */
#include "reportDesigner.h"

#include "functionRegistry.h"
#include "pageSetupDialog.h"
#include "preparationProgress.h"
#include "reportPreview.h"
#include "propertyPanel.h"
#include "report.h"
#include "templateXml.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tav::report {

namespace {

// Function-local static, so one list serves every designer in the process and outlives each
// dialog.
QStringList& recent() {
    static QStringList list;
    return list;
}

// Order of the entries in the band menu.
const BandKind bandKinds[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::GroupHeader, BandKind::MasterData,
                              BandKind::GroupFooter, BandKind::PageFooter, BandKind::ReportSummary};

// Prefix for a new band's name; freeName turns it into a name not yet used in the template.
const char* bandPrefix(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle: return "ReportTitle";
    case BandKind::PageHeader: return "PageHeader";
    case BandKind::GroupHeader: return "GroupHeader";
    case BandKind::MasterData: return "MasterData";
    case BandKind::GroupFooter: return "GroupFooter";
    case BandKind::PageFooter: return "PageFooter";
    case BandKind::ReportSummary: return "ReportSummary";
    }
    return "Band";
}

} // namespace

// Returns a copy of the shared list.
QStringList ReportDesigner::recentReports() { return recent(); }

ReportDesigner::ReportDesigner(Report& r, QWidget* parent) : QDialog(parent), report(r), working(r.design()) {
    setObjectName(QStringLiteral("frxDesignerForm"));
    setModal(true);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    createToolBar();
    canvasWidget = new DesignCanvas(this);
    canvasWidget->setObjectName(QStringLiteral("designPage"));
    canvasWidget->setDesign(&working);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(canvasWidget);
    // The canvas keeps the size it sets from sizeHint, so the scroll area scrolls instead of
    // squeezing the page.
    scroll->setWidgetResizable(false);
    properties = new PropertyPanel(this);
    auto* propertyScroll = new QScrollArea(this);
    propertyScroll->setWidget(properties);
    // The panel is stretched to its scroll area and scrolls when its form needs more room.
    propertyScroll->setWidgetResizable(true);
    createDataTree();
    auto* side = new QSplitter(Qt::Vertical, this);
    side->addWidget(propertyScroll);
    auto* dataBox = new QWidget(this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(dataTree, 1);
    dataLayout->addWidget(description);
    side->addWidget(dataBox);
    auto* split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);
    fitScreen(scroll, split, side);
    // The state before any edit is the first history entry, the one undo stops at.
    history.append(saveTemplate(working));
    connect(canvasWidget, &DesignCanvas::selectionChanged, this, &ReportDesigner::selectionChanged);
    // A drag or a key on the page changes the place and size the properties show.
    connect(canvasWidget, &DesignCanvas::changed, this, [this] {
        designChanged(QStringLiteral("canvas"));
        selectionChanged();
    });
    connect(properties, &PropertyPanel::changed, this, &ReportDesigner::designChanged);
    // A save reported by the report also clears the unsaved mark and names the file in the title.
    connect(&report, &Report::savedToFile, this, [this](const QString& path) {
        unsaved = false;   // the work is kept in that file
        savedFile = path;
        updateTitle();
    });
    // With nothing selected the panel starts on the report's title, queries and variables.
    properties->show(&working, {});
    updateTitle();
}

// As large as the screen allows up to a comfortable size: the page on the
// left, the properties (a dozen rows of a text object) above the shorter data
// tree on the right, wide enough for their captions.
void ReportDesigner::fitScreen(QWidget* scroll, QSplitter* split, QSplitter* side) {
    // Example: with 1366 × 728 available the bound is 1326 × 668, so the dialog is 1200 × 668 and
    // the property and data panes get 400 and 267 px.
    QSize size(1200, 850);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
    // The panel's preferred width plus 24 px, never under 360 px.
    const int sideWidth = std::max(properties->sizeHint().width() + 24, 360);
    split->setSizes({size.width() - sideWidth, sideWidth});
    side->setSizes({size.height() * 3 / 5, size.height() * 2 / 5});
    scroll->setMinimumWidth(200);
}

void ReportDesigner::createToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Added before the split view, so the toolbar is the layout's first row.
    layout()->addWidget(bar);
    // slot is deduced, so the same helper takes lambdas and member function pointers.
    auto add = [&](const QString& text, const QString& name, auto slot, const QKeySequence& key = {}) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(name);
        a->setShortcut(key);
        return a;
    };
    add(QStringLiteral("Сохранить"), QStringLiteral("aSave"), [this] { save(false); }, QKeySequence::Save);
    add(QStringLiteral("Сохранить как..."), QStringLiteral("aSaveAs"), [this] { save(true); }, QKeySequence::SaveAs);
    add(QStringLiteral("Открыть файл..."), QStringLiteral("aOpenFile"), [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть отчет"), {},
                                                          QStringLiteral("Файлы отчетов (*.fr3)"));
        if (path.isEmpty()) return;
        QFile file(path);
        try {
            if (!file.open(QIODevice::ReadOnly)) throw Error(file.errorString());
            // If opening or parsing throws Error, the working template is left as it was and the
            // error's text is shown.
            working = loadTemplate(file.readAll());
        } catch (const Error& e) {
            QMessageBox::critical(this, QString(), e.text);
            return;
        }
        // setDesign clears the selection and resizes the canvas for the loaded bands; the load
        // becomes an undoable step and the panel is rebuilt.
        canvasWidget->setDesign(&working);
        designChanged(QStringLiteral("open"));
        selectionChanged();
    });
    bar->addSeparator();
    add(QStringLiteral("Отменить"), QStringLiteral("aUndo"), &ReportDesigner::undo, QKeySequence::Undo);
    add(QStringLiteral("Вернуть"), QStringLiteral("aRedo"), &ReportDesigner::redo, QKeySequence::Redo);
    bar->addSeparator();
    add(QStringLiteral("Текст"), QStringLiteral("aAddText"), [this] { addObject(ReportObject::Kind::Text, QStringLiteral("Текст")); });
    add(QStringLiteral("Линия"), QStringLiteral("aAddLine"), [this] { addObject(ReportObject::Kind::Line); });
    add(QStringLiteral("Рамка"), QStringLiteral("aAddRect"), [this] { addObject(ReportObject::Kind::Rect); });
    add(QStringLiteral("Рисунок..."), QStringLiteral("aAddPicture"), [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Рисунок"), {}, QStringLiteral("Рисунки (*.png *.jpg *.jpeg)"));
        // A cancelled dialog gives an empty path and adds nothing.
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
        addObject(ReportObject::Kind::Picture);
        // addObject selected the new object, so the selected band is where it went and the object
        // is that band's last.
        Band& band = working.bands[canvasWidget->selection().band];
        band.objects.last().picture = file.readAll();
        designChanged(QStringLiteral("picture"));
    });
    add(QStringLiteral("Номер страницы"), QStringLiteral("aAddPageNumber"),
        [this] { addObject(ReportObject::Kind::Text, QStringLiteral("Страница [Page] из [TotalPages]")); });
    auto* bands = new QMenu(this);
    for (BandKind kind : bandKinds) bands->addAction(bandKindName(kind), this, [this, kind] { addBand(kind); });
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("aAddBand"));
    bandButton->setText(QStringLiteral("Полоса"));
    bandButton->setMenu(bands);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    add(QStringLiteral("Удалить"), QStringLiteral("aDelete"), [this] { canvasWidget->deleteSelected(); });
    add(QStringLiteral("Просмотр"), QStringLiteral("aPreview"), &ReportDesigner::preview, QKeySequence(Qt::CTRL | Qt::Key_P));
    add(QStringLiteral("Страница..."), QStringLiteral("aPageSetup"), [this] {
        // setDesign resizes the canvas to the new page size and clears the selection.
        if (editPageSetup(this, working.page)) {
            canvasWidget->setDesign(&working);
            designChanged(QStringLiteral("page"));
        }
    });
}

void ReportDesigner::createDataTree() {
    dataTree = new QTreeWidget(this);
    dataTree->setObjectName(QStringLiteral("dataTree"));
    dataTree->setHeaderLabel(QStringLiteral("Данные и функции"));
    description = new QLabel(this);
    description->setWordWrap(true);
    description->setMinimumHeight(48);
    // Names come from the template first, then the report's run variables not already there
    // compared without case, then Page, TotalPages and Line.
    auto* variables = new QTreeWidgetItem(dataTree, {QStringLiteral("Переменные")});
    QStringList names;
    for (const Variable& v : working.variables) names << v.name;
    for (const RunVariable& v : report.variables())
        if (!names.contains(v.name, Qt::CaseInsensitive)) names << v.name;
    names << QStringLiteral("Page") << QStringLiteral("TotalPages") << QStringLiteral("Line");
    for (const QString& n : names) {
        auto* item = new QTreeWidgetItem(variables, {n});
        // UserRole holds what a double click inserts, the name in square brackets; UserRole + 1
        // holds the text shown under the tree, here the current value when it is not empty.
        item->setData(0, Qt::UserRole, u'[' + n + u']');
        const QString value = report.variable(n);
        item->setData(0, Qt::UserRole + 1, value.isEmpty() ? QString() : QStringLiteral("Значение: %1").arg(value));
    }
    auto* queries = new QTreeWidgetItem(dataTree, {QStringLiteral("Запросы")});
    // Queries carry only their SQL as description; having no UserRole text, a double click on them
    // inserts nothing.
    for (const Query& q : working.queries) {
        auto* item = new QTreeWidgetItem(queries, {q.name});
        item->setData(0, Qt::UserRole + 1, q.sql);
    }
    auto* functions = new QTreeWidgetItem(dataTree, {QStringLiteral("Функции")});
    const script::FunctionRegistry& registry = report.functions();
    // Functions are grouped by category; each inserts its name with empty parentheses inside
    // brackets.
    for (const QString& category : registry.categories()) {
        auto* group = new QTreeWidgetItem(functions, {category});
        for (const script::FunctionInfo& f : registry.all()) {
            if (f.category != category) continue;
            auto* item = new QTreeWidgetItem(group, {f.name});
            item->setData(0, Qt::UserRole, QStringLiteral("[%1()]").arg(f.name));
            item->setData(0, Qt::UserRole + 1, QStringLiteral("%1\n%2").arg(f.declaration, f.description));
            item->setToolTip(0, f.description);
        }
    }
    variables->setExpanded(true);
    functions->setExpanded(true);
    connect(dataTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        description->setText(item ? item->data(0, Qt::UserRole + 1).toString() : QString());
    });
    connect(dataTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString text = item->data(0, Qt::UserRole).toString();
        if (!text.isEmpty()) insertIntoText(text);
    });
}

// Appends to the end of the selected text object's text; with a band, nothing or another kind
// selected it does nothing. The panel is rebuilt so its text box shows the result.
void ReportDesigner::insertIntoText(const QString& text) {
    const Selection s = canvasWidget->selection();
    if (s.band < 0 || s.object < 0) return;
    ReportObject& o = working.bands[s.band].objects[s.object];
    if (o.kind != ReportObject::Kind::Text) return;
    o.text += text;
    designChanged(QStringLiteral("insert"));
    selectionChanged();
}

// The selected band, else the first MasterData band, else the first band, else -1 when there are
// none.
int ReportDesigner::targetBand() const {
    const Selection s = canvasWidget->selection();
    if (s.band >= 0) return s.band;
    for (int i = 0; i < working.bands.size(); ++i)
        if (working.bands[i].kind == BandKind::MasterData) return i;
    return working.bands.isEmpty() ? -1 : 0;
}

void ReportDesigner::addObject(ReportObject::Kind kind, const QString& text) {
    int band = targetBand();
    // An empty design gets a ReportTitle band, then its only band, index 0.
    if (band < 0) {
        addBand(BandKind::ReportTitle);
        band = 0;
    }
    // Indexed by the kind's number, which holds while ReportObject::Kind lists Text, Line, Rect
    // and Picture in this order.
    static const char* const prefixes[] = {"Memo", "Line", "Shape", "Picture"};
    ReportObject o;
    o.kind = kind;
    o.name = working.freeName(QString::fromLatin1(prefixes[int(kind)]));
    o.text = text;
    // A line is 50 mm long, flat and 2 mm down; the others are 50 × 6 mm at the band's corner.
    o.geometry = kind == ReportObject::Kind::Line ? QRectF(0, 2, 50, 0) : QRectF(0, 0, 50, 6);
    Band& b = working.bands[band];
    // Below the objects that are there, while the band has room.
    for (const ReportObject& other : b.objects)
        if (other.geometry.intersects(o.geometry.adjusted(0, 0, 0, 0.01)) && other.geometry.right() + o.geometry.width() <=
            working.page.width - working.page.left - working.page.right)
            o.geometry.moveLeft(std::max(o.geometry.left(), other.geometry.right() + 1));
    // Example for the loop above: an object spanning 0 to 50 mm overlaps the new one, and if 50 +
    // 50 mm fits between the side margins the new one moves to x 51. The extra 0.01 mm of height
    // lets a flat new line count as overlapping.
    b.objects.append(o);
    // Selecting rebuilds the panel through selectionChanged before the change is recorded.
    canvasWidget->setSelection({band, int(b.objects.size()) - 1});
    designChanged(QStringLiteral("add"));
}

void ReportDesigner::addBand(BandKind kind) {
    Band band;
    band.kind = kind;
    band.name = working.freeName(QString::fromLatin1(bandPrefix(kind)));
    // New bands are 6 mm high for MasterData and 10 mm otherwise.
    band.height = kind == BandKind::MasterData ? 6 : 10;
    // In the order bands print: after the last band of an earlier or the same kind.
    int at = 0;
    // Goes after the last band whose kind's value is not greater than the new one. When the enum
    // values follow bandKinds, with ReportTitle, MasterData and PageFooter present a new
    // GroupHeader follows only ReportTitle and goes at 1.
    for (int i = 0; i < working.bands.size(); ++i)
        if (int(working.bands[i].kind) <= int(kind)) at = i + 1;
    working.bands.insert(at, band);
    // setDesign resizes the canvas for the extra band, then the new band itself is selected.
    canvasWidget->setDesign(&working);
    canvasWidget->setSelection({at, -1});
    designChanged(QStringLiteral("band"));
}

void ReportDesigner::selectionChanged() {
    properties->show(&working, canvasWidget->selection());
}

// One undo step per change; typing into the same field of the same selection is one step.
void ReportDesigner::designChanged(const QString& what) {
    const QByteArray now = saveTemplate(working);
    const Selection s = canvasWidget->selection();
    // Merges only a repeat of the same field on the same selection at the end of the history, past
    // the initial entry; canvas changes always start a new step.
    const bool merge = what == lastChange && s == lastSelection && what != QLatin1String("canvas") && position > 0 &&
                       position == history.size() - 1;
    // Drops any redo states. Example: history A, B, C at position 1 after an undo; a new change D
    // erases C and leaves A, B, D at position 2.
    history.erase(history.begin() + position + 1, history.end());
    if (merge) history[position] = now;
    else {
        history.append(now);
        ++position;
    }
    lastChange = what;
    lastSelection = s;
    // The report gets each state at once, so preview and save see the current design.
    report.setDesign(working);
    unsaved = true;
    // Resized since the change may add or remove bands or change their heights.
    canvasWidget->updateGeometry();
    canvasWidget->resize(canvasWidget->sizeHint());
    canvasWidget->update();
    updateTitle();
}

void ReportDesigner::restore(int step) {
    position = step;
    working = loadTemplate(history[position]);
    // Cleared so the next edit opens a new step instead of overwriting the restored one.
    lastChange.clear();
    const Selection s = canvasWidget->selection();
    canvasWidget->setDesign(&working);
    // The old selection is kept only if its band and object still exist in the restored design.
    if (s.band < working.bands.size() && (s.object < 0 || s.object < working.bands[s.band].objects.size()))
        canvasWidget->setSelection(s);
    else
        canvasWidget->setSelection({});
    report.setDesign(working);
    // An undo or redo marks the work unsaved, whatever state it lands on.
    unsaved = true;
    updateTitle();
}

void ReportDesigner::undo() {
    if (position > 0) restore(position - 1);
}

void ReportDesigner::redo() {
    if (position + 1 < history.size()) restore(position + 1);
}

bool ReportDesigner::save(bool saveAs) {
    report.setDesign(working);
    // Without an onSaveReport handler nothing is saved and false is returned.
    if (!report.onSaveReport) return false;
    bool stored = false;
    try {
        stored = report.onSaveReport(report, saveAs);
    } catch (const std::exception& e) {
        // An Error that is also a SilentAbort ends the save with no message; another Error shows
        // its text, any other exception its what().
        const auto* known = dynamic_cast<const Error*>(&e);
        if (!known || !dynamic_cast<const SilentAbort*>(&e))
            QMessageBox::critical(this, QString(), known ? known->text : QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (stored) {
        unsaved = false;
        // The file moves to the front of the recent list and appears there only once.
        recent().removeAll(report.fileName);
        recent().prepend(report.fileName);
        updateTitle();
    }
    return stored;
}

void ReportDesigner::preview() {
    report.setDesign(working);
    try {
        std::optional<PreparedReport> prepared = PrepareShowingProgress(report, this);
        // An empty result leaves nothing to show, so no preview opens.
        if (!prepared) return;
        showPreview(std::move(*prepared));
    } catch (const ReportError& e) {
        QMessageBox::critical(this, QString(), e.text);
        // After a ReportError the pages prepared before it are still shown.
        showPreview(e.partial);
    }
}

// The designer is modal: its preview is modal to it, and edits nothing itself.
void ReportDesigner::showPreview(PreparedReport prepared) {
    // Parented to the designer and window-modal, so it blocks the designer while open and is
    // deleted with it.
    auto* shown = new ReportPreview(std::move(prepared), nullptr, this);
    shown->setWindowModality(Qt::WindowModal);
    shown->show();
}

// Reached by Escape and the close button; unsaved work prompts with Yes, No and Cancel, Yes being
// the default.
void ReportDesigner::reject() {
    if (unsaved) {
        const auto answer = QMessageBox::question(this, QString(), QStringLiteral("Сохранить изменения в отчете?"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                  QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes) {
            save(false);
            if (unsaved) return;   // not saved (refused, or the file was not chosen): the work stays open
        }
    }
    QDialog::reject();
}

void ReportDesigner::updateTitle() {
    // A file reported through savedToFile shows by its file name only; otherwise report.fileName
    // as it stands, or a placeholder for a new report.
    const QString name = !savedFile.isEmpty() ? QFileInfo(savedFile).fileName()
                         : report.fileName.isEmpty() ? QStringLiteral("Без имени")
                                                     : report.fileName;
    // A trailing asterisk marks unsaved work.
    setWindowTitle(QStringLiteral("Дизайнер отчета — %1%2").arg(name, unsaved ? QStringLiteral(" *") : QString()));
}

void DesignReport(Report& report, QWidget* parent) {
    // The dialog lives on the stack and exec returns once it closes.
    ReportDesigner designer(report, parent);
    designer.exec();
}

} // namespace tav::report
