#pragma once
// The "О программе..." command: shows the about box modally.
#include "standardAction.h"

namespace tav {

class TkfAbout final : public TkfStdAction {
    Q_OBJECT
public:
    explicit TkfAbout(QObject *parent = nullptr);

protected:
    // Creates a new about box, shows it modally and destroys it when it closes.
    void execute() override;
};

} // namespace tav
