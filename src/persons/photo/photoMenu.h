#pragma once
// The photo column's commands: its context menu and the question before a photo
// is removed.
#include <functional>

class QMenu;
class QWidget;

namespace tav {

struct PhotoCommands {
    std::function<void()> view;
    std::function<void()> load;
    std::function<void()> remove;
};

// The menu "view / load / remove photo", viewing being the default item.
QMenu *makePhotoMenu(QWidget *parent, PhotoCommands commands);

// Asks whether to remove the photo (No is the default answer); true for Yes.
bool confirmPhotoDelete(QWidget *parent);

} // namespace tav
