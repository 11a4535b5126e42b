/*
 * Constructors and event handlers of the editor widgets: the number and date editors start empty
 * by taking their minimum as the null value, and the date editor's key and mouse handlers empty it
 * and point its calendar at the current month.
 */
#include "editorWidgets.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <limits>

namespace tav {

void DropDownCombo::showPopup() {
    if (beforePopup) beforePopup();
    QComboBox::showPopup();
}

IntegerEdit::IntegerEdit(QWidget* parent) : NullableSpin<QSpinBox>(parent) {
    // The full int range makes the lowest int the null marker, shown as empty text, so that number
    // itself cannot be entered.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setNull();
}

DecimalEdit::DecimalEdit(int decimals, QWidget* parent) : NullableSpin<QDoubleSpinBox>(parent) {
    setDecimals(decimals);
    setRange(-1e15, 1e15);
    setNull();
}

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setMinimumDate(QDate(100, 1, 1));
    // Shown instead of the minimum date, which stands for "no date".
    setSpecialValueText(QStringLiteral(" "));
    setNull();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    // Only when the whole text is selected do Delete and Backspace empty the date; otherwise the
    // key edits the section as usual.
    const bool wholeText = lineEdit()->selectedText() == lineEdit()->text();
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && wholeText) {
        setNull();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    // Without this the calendar of an empty editor would open on year 100, the null marker.
    if (isNull() && calendarWidget()->isVisible()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

EllipsisFrame::EllipsisFrame(QWidget* editor, QWidget* parent)
    : QWidget(parent), inner(editor), ellipsis(new QToolButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    editor->setParent(this);
    row->addWidget(editor, 1);
    ellipsis->setText(QStringLiteral("…"));
    ellipsis->setFocusPolicy(Qt::NoFocus);
    ellipsis->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(ellipsis);
    // Focus given to the frame goes to the inner editor, so the cell edits as if the frame were
    // absent.
    setFocusProxy(editor);
    setAutoFillBackground(true);
}

} // namespace tav
