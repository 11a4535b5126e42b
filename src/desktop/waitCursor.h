#pragma once
// The busy cursor over the whole program while this lives: for work that
// takes more than a moment and keeps the user waiting.
#include <QApplication>

namespace tav {

class WaitCursor final {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace tav
