/*
 * Shows a modal form with a report page's paper size, orientation and four margins, filled from a
 * PageSetup and written back into it only when the user presses OK. Paper sizes are kept in
 * portrait form, and the page's stored size is matched against them whatever its orientation. A
 * size that matches no table entry is offered as an extra custom item. On acceptance the chosen
 * portrait pair is swapped for landscape, so the saved width and height follow the orientation.
 */
#include "pageSetupDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace tav::report {

namespace {

// A named paper size in portrait: in every table entry the width is the smaller side, which the
// matching and the swap after OK rely on.
struct Paper {
    const char* name;
    double width, height;   // portrait, mm
};
// The table order is the combo box order: an index below the table's size selects an entry here,
// and the custom item, when added, comes after them.
const Paper papers[] = {{"A4 (210 × 297 мм)", 210, 297}, {"A5 (148 × 210 мм)", 148, 210}, {"A3 (297 × 420 мм)", 297, 420},
                        {"Letter (216 × 279 мм)", 215.9, 279.4}};

// A margin editor in millimetres from 0 to max with one decimal; the spin box clamps the value it
// is given, so a stored margin of 120 shows and saves back as 100.
QDoubleSpinBox* millimetres(QWidget* parent, double value, double max) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" мм"));
    box->setValue(value);
    return box;
}

} // namespace

// Returns false and leaves page untouched on cancel; the dialog lives on the stack and owns its
// child widgets, so they go when the function returns.
bool editPageSetup(QWidget* parent, PageSetup& page) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Параметры страницы"));
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox(&dialog);
    // Sorting the sides lets a landscape page match its portrait paper: 297 × 210 gives shortSide
    // 210 and longSide 297, which is A4.
    const double shortSide = std::min(page.width, page.height), longSide = std::max(page.width, page.height);
    int current = -1;
    for (int i = 0; i < int(std::size(papers)); ++i) {
        paper->addItem(QString::fromUtf8(papers[i].name));
        // Half a millimetre of tolerance lets the Letter entry's 215.9 × 279.4 match a page stored
        // as 216 × 279.
        if (std::abs(papers[i].width - shortSide) < 0.5 && std::abs(papers[i].height - longSide) < 0.5) current = i;
    }
    // No entry matched, so the page's own size becomes the last item; after exec it is recognised
    // by its index being past the table.
    if (current < 0) {
        paper->addItem(QStringLiteral("Свой (%1 × %2 мм)").arg(shortSide).arg(longSide));
        current = paper->count() - 1;
    }
    paper->setCurrentIndex(current);
    auto* orientation = new QComboBox(&dialog);
    orientation->addItems({QStringLiteral("Книжная"), QStringLiteral("Альбомная")});
    orientation->setCurrentIndex(page.landscape ? 1 : 0);
    auto* left = millimetres(&dialog, page.left, 100);
    auto* top = millimetres(&dialog, page.top, 100);
    auto* right = millimetres(&dialog, page.right, 100);
    auto* bottom = millimetres(&dialog, page.bottom, 100);
    form->addRow(QStringLiteral("Размер бумаги"), paper);
    form->addRow(QStringLiteral("Ориентация"), orientation);
    form->addRow(QStringLiteral("Поле слева"), left);
    form->addRow(QStringLiteral("Поле сверху"), top);
    form->addRow(QStringLiteral("Поле справа"), right);
    form->addRow(QStringLiteral("Поле снизу"), bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancel or closing the window returns here, before page is touched.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The page's own sorted size is the default, kept when the custom item is still selected.
    double w = shortSide, h = longSide;
    if (paper->currentIndex() < int(std::size(papers))) {
        w = papers[paper->currentIndex()].width;
        h = papers[paper->currentIndex()].height;
    }
    // Width and height are rebuilt from the portrait pair: A4 with Альбомная selected becomes 297
    // wide and 210 high.
    page.landscape = orientation->currentIndex() == 1;
    page.width = page.landscape ? h : w;
    page.height = page.landscape ? w : h;
    page.left = left->value();
    page.top = top->value();
    page.right = right->value();
    page.bottom = bottom->value();
    return true;
}

} // namespace tav::report
