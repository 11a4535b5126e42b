/*
 * Provides the cut, copy and paste commands of one window and points them at whichever line edit,
 * text edit or plain text edit holds the focus. Each focus change moves a single selection-watch
 * connection to the new control, and every selection change recomputes which commands are enabled.
 * Triggering a command invokes the control's slot of the same name.
 */
#include "editCommands.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tav {
namespace {

bool hasSelection(const QWidget *control)
{
    // A null or non-text control has no selection, because qobject_cast of either yields null.
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->hasSelectedText();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return text->textCursor().hasSelection();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->textCursor().hasSelection();
    return false;
}

bool isReadOnly(const QWidget *control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(control))
        return text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->isReadOnly();
    // Anything that is not a text control counts as read-only, which keeps cut disabled there.
    return true;
}

QAction *command(QWidget *window, const QString &caption, QKeySequence::StandardKey key, const QString &hint)
{
    auto *action = new QAction(caption, window);
    action->setShortcut(key);
    action->setStatusTip(hint);
    // Adding the action to the window makes its shortcut work while that window is active.
    window->addAction(action);
    return action;
}

} // namespace

EditCommands::EditCommands(QWidget *window)
    : QObject(window)
    , cut_(command(window, QStringLiteral("Вырезать"), QKeySequence::Cut, QStringLiteral("Вырезать выделенный текст в буфер обмена")))
    , copy_(command(window, QStringLiteral("&Копировать"), QKeySequence::Copy, QStringLiteral("Копировать выделенный текст в буфер обмена")))
    , paste_(command(window, QStringLiteral("&Вставить"), QKeySequence::Paste, QStringLiteral("Вставить текст из буфера обмена")))
{
    connect(cut_, &QAction::triggered, this, [this] { send("cut"); });
    connect(copy_, &QAction::triggered, this, [this] { send("copy"); });
    connect(paste_, &QAction::triggered, this, [this] { send("paste"); });
    // Follows the focus across the whole application, not only inside this window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    // Picks up a text control that already had the focus before the commands existed.
    follow(QApplication::focusWidget());
}

void EditCommands::follow(QWidget *focus)
{
    // Drops the previous control's watch first; otherwise its selection changes would keep
    // refreshing the commands after the focus moved on.
    disconnect(selectionWatch);
    // Focus on any other widget clears the target, so cut and copy go disabled and paste does
    // nothing.
    target = qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        ? focus : nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(target))
        selectionWatch = connect(line, &QLineEdit::selectionChanged, this, &EditCommands::refresh);
    else if (auto *text = qobject_cast<QTextEdit *>(target))
        selectionWatch = connect(text, &QTextEdit::copyAvailable, this, &EditCommands::refresh);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
        selectionWatch = connect(plain, &QPlainTextEdit::copyAvailable, this, &EditCommands::refresh);
    refresh();
}

void EditCommands::refresh()
{
    const bool selected = hasSelection(target);
    // Paste is never disabled; it stays enabled even without a text target.
    copy_->setEnabled(selected);
    cut_->setEnabled(selected && !isReadOnly(target));
}

void EditCommands::send(const char *slot)
{
    // The guarded pointer is null once the control is destroyed, so a command then does nothing.
    if (target)
        QMetaObject::invokeMethod(target, slot);
}

} // namespace tav
