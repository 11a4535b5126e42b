/*
 * A row of tool buttons, one per Button value, that moves the dataset's current row and starts its
 * insert, delete, post, cancel and refresh. Every click goes through press, which runs
 * beforeAction (except for Cancel), then act, reports an Error through failed and refreshes the
 * buttons. Moves follow an optional RowOrder that maps between dataset rows and shown positions;
 * without one, both are the same. The buttons' enabled state is recomputed whenever the dataset
 * changes its state, its current row or its rows.
 */
#include "recordNavigator.h"

#include "dataset.h"
#include "error.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tav {

namespace {

struct ButtonLook {
    RecordNavigator::Button button;
    const char16_t* glyph;
    const char16_t* hint;
};

// Kept in the order of the Button enum: button() indexes the list by int(which), and updateButtons
// pairs its flags with the buttons by that same position.
constexpr ButtonLook looks[] = {
    {RecordNavigator::Button::First, u"|◀", u"Первая запись"},
    {RecordNavigator::Button::Prior, u"◀", u"Предыдущая запись"},
    {RecordNavigator::Button::Next, u"▶", u"Следующая запись"},
    {RecordNavigator::Button::Last, u"▶|", u"Последняя запись"},
    {RecordNavigator::Button::Insert, u"+", u"Вставить запись"},
    {RecordNavigator::Button::Delete, u"−", u"Удалить запись"},
    {RecordNavigator::Button::Edit, u"✎", u"Изменить запись"},
    {RecordNavigator::Button::Post, u"✔", u"Подтвердить изменения"},
    {RecordNavigator::Button::Cancel, u"✘", u"Отменить изменения"},
    {RecordNavigator::Button::Refresh, u"↻", u"Обновить запись"},
};

} // namespace

RecordNavigator::RecordNavigator(Dataset& dataset, QWidget* parent) : QWidget(parent), data(dataset) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const ButtonLook& look : looks) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf16(look.glyph));
        button->setToolTip(QString::fromUtf16(look.hint));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A click leaves the keyboard focus where it was, for example in an open editor.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, which = look.button] { press(which); });
        row->addWidget(button);
        buttons.append(button);
    }
    connect(&data, &Dataset::stateChanged, this, &RecordNavigator::updateButtons);
    connect(&data, &Dataset::currentRowChanged, this, &RecordNavigator::updateButtons);
    connect(&data, &Dataset::reset, this, &RecordNavigator::updateButtons);
    connect(&data, &Dataset::rowRemoved, this, &RecordNavigator::updateButtons);
    connect(&data, &Dataset::rowInserted, this, &RecordNavigator::updateButtons);
    updateButtons();
}

QToolButton* RecordNavigator::button(Button which) const { return buttons.at(int(which)); }

void RecordNavigator::setRowOrder(RowOrder rowOrder) {
    order = std::move(rowOrder);
    updateButtons();
}

int RecordNavigator::positionOf(int row) const { return order.positionOf ? order.positionOf(row) : row; }
int RecordNavigator::rowAt(int position) const {
    if (order.rowAt) return order.rowAt(position);
    // Without a RowOrder a position is a dataset row; outside 0..rowCount-1 there is no row.
    return position >= 0 && position < data.rowCount() ? position : -1;
}

void RecordNavigator::press(Button which) {
    try {
        // Cancel skips the hook, so discarding an edit never depends on first writing what an
        // editor holds.
        if (which != Button::Cancel && beforeAction && !beforeAction()) return;
        act(which);
    } catch (const Error& e) {
        emit failed(e.text);
    }
    // Runs after a refused action too, so the buttons show the dataset's state either way.
    updateButtons();
}

void RecordNavigator::act(Button which) {
    // last is a shown position: with 5 rows, Last goes to rowAt(4), the row shown at the bottom,
    // which is not dataset row 4 when the rows are sorted.
    const int last = data.rowCount() - 1;
    const int here = positionOf(data.currentRow());
    switch (which) {
    case Button::First: data.setCurrentRow(rowAt(0)); break;
    case Button::Prior: data.setCurrentRow(rowAt(here - 1)); break;
    case Button::Next: data.setCurrentRow(rowAt(here + 1)); break;
    case Button::Last: data.setCurrentRow(rowAt(last)); break;
    case Button::Insert: data.insert(); break;
    case Button::Delete: data.remove(); break;
    case Button::Edit: emit editRequested(); break;
    case Button::Post: data.post(); break;
    case Button::Cancel: data.cancel(); break;
    case Button::Refresh: data.refreshRow(); break;
    }
}

void RecordNavigator::updateButtons() {
    const bool open = data.isOpen();
    const bool editing = data.state() == Dataset::State::Edit || data.state() == Dataset::State::Insert;
    const int row = data.currentRow();
    const bool hasRow = open && row >= 0;
    const int here = hasRow ? positionOf(row) : -1;
    const bool notFirst = here > 0;
    // With 5 rows, position 0 disables First and Prior, and position 4 disables Next and Last; no
    // current row disables all four.
    const bool notLast = here >= 0 && here < data.rowCount() - 1;
    const bool enabled[] = {notFirst, notFirst,   notLast, notLast, open,
                            hasRow,   hasRow && !editing, editing, editing, hasRow && !editing};
    for (qsizetype i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(enabled[i]);
}

} // namespace tav
