/*
 * Offers a search box whose edits and buttons turn into searchRequested signals for the grid to
 * act on. Typing searches from the current row on; Enter and the arrow buttons search past it, and
 * showFound afterwards updates the status label.
 */
#include "searchPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tav {

SearchPanel::SearchPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(tr("Поиск:"), this));
    edit = new QLineEdit(this);
    edit->setClearButtonEnabled(true);
    layout->addWidget(edit, 1);
    // Builds one arrow button; its `forward` flag fixes the direction, and it always searches past
    // the current row.
    auto button = [this, layout](Qt::ArrowType arrow, const QString& hint, bool forward) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, forward] { emit searchRequested(text(), forward, true); });
        layout->addWidget(b);
    };
    button(Qt::UpArrow, tr("Предыдущее совпадение"), false);
    button(Qt::DownArrow, tr("Следующее совпадение"), true);
    status = new QLabel(this);
    layout->addWidget(status);
    // textEdited fires only on the user's typing, not on changes made from code.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) { emit searchRequested(t, true, false); });
    connect(edit, &QLineEdit::returnPressed, this, [this] { emit searchRequested(text(), true, true); });
}

QString SearchPanel::text() const { return edit->text(); }

// An empty box clears the status even when nothing was found, so emptying the text removes the
// message.
void SearchPanel::showFound(bool found) { status->setText(found || text().isEmpty() ? QString() : tr("Не найдено")); }

} // namespace tav
