#pragma once
// The zones of the slice grid: a strip of field buttons for the row, column
// and page dimensions and for the measures, and the list of the cube's
// fields (ordered by name). Fields are arranged by dragging them between the
// list and the zones; a button dropped on the list leaves the slice.
#include "slice.h"

#include <QFrame>
#include <QListWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QMimeData;
class QToolButton;

namespace tav::analytics {

// What is being dragged: a field from the list (no zone) or an item of a zone.
struct DraggedItem {
    std::optional<Zone> zone;
    int index = -1;
    QString field;
};

QMimeData* dragData(const DraggedItem& item);
std::optional<DraggedItem> draggedItem(const QMimeData* data);

class SliceZone final : public QFrame {
    Q_OBJECT
public:
    SliceZone(Zone zone, const QString& placeholder, QWidget* parent = nullptr);

    Zone zone() const { return kind; }
    // One button per item, with the text shown on it.
    void setItems(const QStringList& texts, const QStringList& fields);
    QToolButton* button(int index) const;
    int count() const { return int(buttons.size()); }
    // Where a drop at this point (in the zone's coordinates) would go.
    int insertionIndex(const QPoint& pos) const;

signals:
    void dropped(const tav::analytics::DraggedItem& item, tav::analytics::Zone zone, int index);
    void itemClicked(tav::analytics::Zone zone, int index, const QPoint& globalPos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Zone kind;
    QHBoxLayout* row;
    QLabel* hint;
    QList<QToolButton*> buttons;
    QStringList fieldNames;
    QPoint pressedAt;
};

class FieldList final : public QListWidget {
    Q_OBJECT
public:
    explicit FieldList(QWidget* parent = nullptr);
    // The cube's fields, ordered by name; those in the slice are marked.
    void setFields(const QStringList& names, const QStringList& used);
    // A zone's item dropped here leaves the slice; whether the data was one.
    bool takeDrop(const QMimeData* data);

signals:
    void dropped(const tav::analytics::DraggedItem& item);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace tav::analytics

Q_DECLARE_METATYPE(tav::analytics::DraggedItem)
