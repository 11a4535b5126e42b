#pragma once
// The analytics window on the demo database, opened as a test drives it:
// failures collected instead of shown, the layouts read once settled, drops
// sent straight to a zone.
#include "olapForm.h"

#include "dataset.h"
#include "sliceZones.h"
#include "testDatabase.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {

inline const QString paymentsQuery = "Платежи по месяцам и видам";

struct OlapWindowTest : ::testing::Test {
    TestDatabase t{TestDatabase::Content::Demo};
    QStringList errors;

    std::unique_ptr<TfrmOlap> openWindow(Database& db) {
        auto window = std::make_unique<TfrmOlap>(db);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
        window->resize(1200, 700);
        return window;
    }
    std::unique_ptr<TfrmOlap> openWindow() { return openWindow(t.db()); }

    // The layouts are read once the current query has stayed for a while.
    bool settle(TfrmOlap& w) {
        const bool settled =
            QTest::qWaitFor([&] { return !w.layoutsTimer->isActive() && w.fdsShema->isOpen(); }, 2000);
        if (!settled) ADD_FAILURE() << "not settled: " << errors.join("\n").toStdString();
        return settled;
    }
    static void selectQuery(TfrmOlap& w, const QString& name) {
        w.fdsAnalitic->setCurrentRow(w.fdsAnalitic->locate("NAME", name));
    }
    QVariant stored(const QString& sql, const QVariantMap& params = {}) { return t.db().selectValue(sql, params); }

    // The application passes a drop on only within a drag it runs itself, so
    // the event goes straight to the widget's own handler.
    static void drop(QWidget& target, const analytics::DraggedItem& item, const QPoint& at = {1, 1}) {
        std::unique_ptr<QMimeData> data(analytics::dragData(item));
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject&>(target).event(&event);
    }
};

} // namespace tav::test
