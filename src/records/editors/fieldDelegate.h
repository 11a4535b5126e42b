#pragma once
// The data grid's item delegate: cells show key lists by their pick texts,
// flags as check boxes and memos by their first line; cell editors come from
// the field editor factory. Edits go through the model's setData, whose
// failures the model reports (editFailed); the delegate shows no messages.
#include <QStyledItemDelegate>

namespace tav {

class RecordGrid;
struct FieldDef;
struct GridColumn;

class FieldDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FieldDelegate(RecordGrid& grid, QObject* parent = nullptr);

    // The text a cell shows: a key list's pick text, a memo's first line,
    // nothing for a flag, else the model's display text.
    QString shownText(const QModelIndex& index) const;
    // The whole text of a cell that shows only a part of it (cut at its edge,
    // or a memo's first line); empty when the cell shows it all.
    QString cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Hovering a cut cell shows its whole text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    struct Cell {
        const FieldDef* field = nullptr;
        GridColumn* column = nullptr;
        explicit operator bool() const { return field && column; }
    };
    Cell cellAt(const QModelIndex& index) const;
    static bool isReadOnly(const Cell& cell);
    bool isCheckBox(const Cell& cell) const;
    void runEditButton(QWidget* editor, const QPersistentModelIndex& index) const;

    RecordGrid& grid;
};

} // namespace tav
