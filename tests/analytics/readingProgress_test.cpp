// A long reading of a query's rows: the rows read are told batch by batch,
// the window shows them with "Отмена", and a stopped reading leaves the cube
// empty without an error.
#include "olapWindowFixture.h"

#include "analysis.h"
#include "cube.h"
#include "dataQuery.h"
#include "readingProgress.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::analytics;
using tav::test::OlapWindowTest;

namespace {

// 10,000 rows: more than four batches.
const QString tenThousandRows =
    "with recursive r (i) as (select 0 from rdb$database union all select i + 1 from r where i < 99) "
    "select a.i * 100 + b.i as \"Номер\", mod(b.i, 7) as \"Остаток\" from r a cross join r b";

} // namespace

TEST_F(OlapWindowTest, TheRowsReadAreToldAfterEachBatchAndStoppingLeavesTheCubeEmpty) {
    DataQuery query(t.db());
    query.setStatement(tenThousandRows);
    QList<qint64> told;
    query.setProgress([&](qint64 rows, qint64 elapsedMs) {
        EXPECT_GE(elapsedMs, 0);
        told.append(rows);
        return true;
    });
    Cube cube;
    EXPECT_TRUE(query.open(cube));
    EXPECT_EQ(told, (QList<qint64>{2048, 4096, 6144, 8192, 10000}));
    EXPECT_EQ(cube.rowCount(), 10000u);
    EXPECT_TRUE(query.isOpen());

    told.clear();
    query.setProgress([&](qint64 rows, qint64) {
        told.append(rows);
        return told.size() < 2;   // stopped at the second batch
    });
    EXPECT_FALSE(query.open(cube));
    EXPECT_EQ(told, (QList<qint64>{2048, 4096}));
    EXPECT_TRUE(cube.isEmpty());
    EXPECT_EQ(cube.rowCount(), 0u);
    EXPECT_FALSE(query.isOpen());
    // The connection is still usable: the same statement reads whole again.
    query.setProgress({});
    EXPECT_TRUE(query.open(cube));
    EXPECT_EQ(cube.rowCount(), 10000u);
}

TEST_F(OlapWindowTest, ALongReadingShowsItsProgressAndOtmenaStopsItWithoutAnError) {
    t.db().execute("insert into analitic (id, name, select_sql) values (91, 'Большой', :SQL)", {{"SQL", tenThousandRows}});
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->progressDelayMs = 0;   // shown from the first batch on
    QString shownText;
    bool cancelled = false;
    QTimer::singleShot(0, w.get(), [&] {
        auto* dialog = w->findChild<QProgressDialog*>("readingProgress");
        if (!dialog || !dialog->isVisible()) return;
        shownText = dialog->findChild<QLabel*>()->text();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Отмена") {
                button->click();
                cancelled = true;
            }
    });
    selectQuery(*w, "Большой");
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(shownText.startsWith("Прочитано строк: ")) << shownText.toStdString();
    EXPECT_TRUE(shownText.endsWith(" с")) << shownText.toStdString();
    EXPECT_FALSE(w->analysis->isOpen());
    EXPECT_EQ(w->analysis->table(), nullptr);
    EXPECT_EQ(w->findChild<QProgressDialog*>("readingProgress"), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    // Read again (F5) without being stopped, the cube holds every row.
    w->progressDelayMs = 60'000;
    w->refreshData();
    EXPECT_TRUE(w->analysis->isOpen());
    EXPECT_EQ(w->analysis->cube().rowCount(), 10000u);
}

// The progress lets events through while the rows arrive: a layouts reading
// due from an earlier move waits until the cube is read.
TEST_F(OlapWindowTest, TheLayoutsAreNotReadWhileTheRowsArrive) {
    t.db().execute("insert into analitic (id, name, select_sql) values (91, 'Большой', :SQL)", {{"SQL", tenThousandRows}});
    auto w = openWindow();
    ASSERT_TRUE(settle(*w));
    w->progressDelayMs = 0;
    w->layoutsTimer->setInterval(0);   // due at the first event the progress lets through
    QSignalSpy layoutsRead(w->fdsShema, &Dataset::reset);
    w->fdsAnalitic->setCurrentRow(1);
    layoutsRead.clear();
    selectQuery(*w, "Большой");
    EXPECT_EQ(layoutsRead.count(), 0);
    EXPECT_TRUE(w->analysis->isOpen());
    EXPECT_EQ(w->analysis->cube().rowCount(), 10000u);
    ASSERT_TRUE(settle(*w));
    EXPECT_EQ(w->fdsShema->rowCount(), 0);   // the big query's layouts (none), read once it is shown
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST(ReadingProgressText, CountsRowsAndWholeSeconds) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(ReadingProgress::text(1234567, 3999), QString("Прочитано строк: 1\u00a0234\u00a0567, прошло 3 с"));
    EXPECT_EQ(ReadingProgress::text(0, 0), QString("Прочитано строк: 0, прошло 0 с"));
    QLocale::setDefault(QLocale::c());
}
