#pragma once
// The clipboard commands of the "Правка" menu. They act on whichever text control has
// the keyboard focus; cut and copy are enabled only while that control has a selection
// (cut only when it may be edited).
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace tav {

class EditCommands final : public QObject {
public:
    // The commands are owned by the window and act on the focus anywhere in the program.
    explicit EditCommands(QWidget *window);

    QAction *cut() const { return cut_; }
    QAction *copy() const { return copy_; }
    QAction *paste() const { return paste_; }

private:
    void follow(QWidget *focus);
    void refresh();
    void send(const char *slot);

    QAction *cut_;
    QAction *copy_;
    QAction *paste_;
    QPointer<QWidget> target;   // the focused text control, if the focus is on one
    QMetaObject::Connection selectionWatch;
};

} // namespace tav
