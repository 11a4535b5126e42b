/*
 * Provides the drag-and-drop widgets for arranging a slice: a field list and zone strips of
 * buttons. Both put a dragged item into one private MIME format of three lines: zone word ("list"
 * for the field list), index and field name. draggedItem decodes it. Drops are not applied here
 * but reported through the dropped signals, so whoever connects them changes the slice. A zone
 * accepts items from anywhere, while the field list accepts only items dragged out of a zone.
 */
#include "sliceZones.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace tav::analytics {

namespace {

const QString mimeType = QStringLiteral("application/x-tav-slice-item");

QString zoneWord(std::optional<Zone> zone) {
    // The field list has no zone and is written as "list".
    if (!zone) return QStringLiteral("list");
    switch (*zone) {
    case Zone::Rows: return QStringLiteral("rows");
    case Zone::Columns: return QStringLiteral("columns");
    case Zone::Pages: return QStringLiteral("pages");
    case Zone::Measures: return QStringLiteral("measures");
    }
    return {};
}

// The outer optional is empty for an unknown word; an empty inner one means the field list.
std::optional<std::optional<Zone>> zoneOfWord(const QString& word) {
    if (word == u"list") return std::optional<Zone>();
    for (Zone z : {Zone::Rows, Zone::Columns, Zone::Pages, Zone::Measures})
        if (zoneWord(z) == word) return std::optional<Zone>(z);
    return std::nullopt;
}

} // namespace

QMimeData* dragData(const DraggedItem& item) {
    // Returned to the caller; the QDrag or view it is given to takes ownership.
    auto* data = new QMimeData;
    // The second button of rows for field F becomes the three lines "rows", "1", "F".
    data->setData(mimeType, QStringList{zoneWord(item.zone), QString::number(item.index), item.field}
                                .join(u'\n')
                                .toUtf8());
    return data;
}

std::optional<DraggedItem> draggedItem(const QMimeData* data) {
    if (!data || !data->hasFormat(mimeType)) return std::nullopt;
    const QStringList parts = QString::fromUtf8(data->data(mimeType)).split(u'\n');
    // Anything but exactly three lines is not an item of this format.
    if (parts.size() != 3) return std::nullopt;
    const auto zone = zoneOfWord(parts[0]);
    if (!zone) return std::nullopt;
    return DraggedItem{*zone, parts[1].toInt(), parts[2]};
}

// --- SliceZone --------------------------------------------------------------

SliceZone::SliceZone(Zone zone, const QString& placeholder, QWidget* parent) : QFrame(parent), kind(zone) {
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(28);
    row = new QHBoxLayout(this);
    row->setContentsMargins(3, 2, 3, 2);
    row->setSpacing(3);
    hint = new QLabel(placeholder, this);
    hint->setEnabled(false);
    row->addWidget(hint);
    // The stretch keeps items to the left; buttons are inserted in front of the hint and stretch.
    row->addStretch(1);
}

void SliceZone::setItems(const QStringList& texts, const QStringList& fields) {
    // Buttons are rebuilt from scratch on every call.
    qDeleteAll(buttons);
    buttons.clear();
    // Kept parallel to the buttons by index, so a drag can name its field.
    fieldNames = fields;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(texts[i]);
        b->setToolTip(QStringLiteral("Перетащите поле в другую зону или в список полей; щелчок открывает его меню"));
        b->setAutoRaise(false);
        if (kind == Zone::Measures) b->setStyleSheet(QStringLiteral("QToolButton { background: rgb(204, 255, 204); }"));
        // The frame watches its buttons' presses and moves to start drags itself.
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this,
                [this, i, b] { emit itemClicked(kind, int(i), b->mapToGlobal(QPoint(0, b->height()))); });
        row->insertWidget(int(i), b);
        buttons.append(b);
    }
    hint->setVisible(buttons.isEmpty());
}

// Out of range gives a null pointer.
QToolButton* SliceZone::button(int index) const { return buttons.value(index); }

int SliceZone::insertionIndex(const QPoint& pos) const {
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (pos.x() < buttons[i]->geometry().center().x()) return int(i);
    return int(buttons.size());
}

// A button dragged far enough starts a drag of its item.
bool SliceZone::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<QToolButton*>(watched);
    const qsizetype index = buttons.indexOf(b);
    // Events of anything other than this zone's buttons are passed on unchanged.
    if (index < 0) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        if ((move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            // Releases the button's pressed state before the drag begins.
            b->setDown(false);
            auto* drag = new QDrag(this);
            drag->setMimeData(dragData({kind, int(index), fieldNames.value(index)}));
            drag->setPixmap(b->grab());
            drag->exec(Qt::MoveAction);
            // The move is consumed so the button does not handle it as well.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SliceZone::dragEnterEvent(QDragEnterEvent* event) {
    // Any well-formed item is accepted, from the list or from any zone.
    if (draggedItem(event->mimeData())) event->acceptProposedAction();
}

void SliceZone::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedItem(event->mimeData())) event->acceptProposedAction();
}

void SliceZone::dropEvent(QDropEvent* event) {
    const auto item = draggedItem(event->mimeData());
    if (!item) return;
    // A field taken from the list stays in the list.
    event->setDropAction(item->zone ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    // The drop position becomes an insertion index among this zone's buttons.
    emit dropped(*item, kind, insertionIndex(event->position().toPoint()));
}

// --- FieldList --------------------------------------------------------------

FieldList::FieldList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Items dragged out of the list are copies, so the list keeps its fields.
    setDefaultDropAction(Qt::CopyAction);
    setSortingEnabled(false);
}

void FieldList::setFields(const QStringList& names, const QStringList& used) {
    clear();
    QStringList sorted = names;
    // Sorted by the user's locale instead of by code points.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    for (const QString& name : sorted) {
        auto* item = new QListWidgetItem(name, this);
        // Fields already used in the slice are shown in bold.
        if (used.contains(name)) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
    }
}

// Only this private format is offered and accepted.
QStringList FieldList::mimeTypes() const { return {mimeType}; }

QMimeData* FieldList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    // List items have no zone and no index; only the first item is used.
    return dragData({std::nullopt, -1, items.first()->text()});
}

void FieldList::dragEnterEvent(QDragEnterEvent* event) {
    const auto item = draggedItem(event->mimeData());
    // Items from the list itself are refused, so only a field taken out of a zone can be dropped
    // here.
    if (item && item->zone) event->acceptProposedAction();
}

void FieldList::dragMoveEvent(QDragMoveEvent* event) {
    const auto item = draggedItem(event->mimeData());
    if (item && item->zone) event->acceptProposedAction();
}

void FieldList::dropEvent(QDropEvent* event) {
    if (takeDrop(event->mimeData())) event->acceptProposedAction();
}

// Reports a zone's item dropped on the list; false for anything else, which leaves the drop
// unaccepted.
bool FieldList::takeDrop(const QMimeData* data) {
    const auto item = draggedItem(data);
    if (!item || !item->zone) return false;
    emit dropped(*item);
    return true;
}

} // namespace tav::analytics
