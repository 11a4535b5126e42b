/*
 * Builds the photo column's context menu from three callbacks and asks before a photo is removed.
 */
#include "photoMenu.h"

#include <QMenu>
#include <QMessageBox>

namespace tav {

QMenu *makePhotoMenu(QWidget *parent, PhotoCommands commands)
{
    auto *menu = new QMenu(parent);
    // Each connection uses the menu as its context, so it ends with the menu. An empty
    // std::function is skipped, so its item does nothing when chosen.
    const auto add = [menu](const QString &text, std::function<void()> command) {
        QAction *action = menu->addAction(text);
        QObject::connect(action, &QAction::triggered, menu, [command = std::move(command)] {
            if (command) command();
        });
        return action;
    };
    menu->setDefaultAction(add(QStringLiteral("Посмотреть фотографию"), std::move(commands.view)));
    add(QStringLiteral("Загрузить фотографию"), std::move(commands.load));
    add(QStringLiteral("Удалить фотографию"), std::move(commands.remove));
    return menu;
}

bool confirmPhotoDelete(QWidget *parent)
{
    // No is the default button, so pressing Enter keeps the photo.
    return QMessageBox::question(parent, QString(), QStringLiteral("Удалить фотографию?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace tav
