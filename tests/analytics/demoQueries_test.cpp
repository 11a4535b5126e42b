// The demo database's analytics queries run, and each of their layouts loads
// without losing a field and is written back to the same text.
#include "analysis.h"
#include "dataQuery.h"
#include "sliceLayout.h"
#include "storedQueries.h"
#include "testDatabase.h"

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::analytics;

TEST(DemoQueries, EveryQueryRunsAndEveryLayoutFitsIt) {
    test::TestDatabase t{test::TestDatabase::Content::Demo};
    // In each row, column 0 is the query's id for layoutsOf, column 1 names it in traces, and
    // column 2 is its SQL statement.
    const QList<QVariantList> queries = t.db().select(visibleQueriesSql());
    // At least four queries are required, so an empty demo database cannot pass the loop
    // unchecked.
    ASSERT_GE(queries.size(), 4);
    for (const QVariantList& q : queries) {
        SCOPED_TRACE(q.value(1).toString().toStdString());
        DataQuery query(t.db());
        query.setStatement(q.value(2).toString());
        Cube cube;
        ASSERT_NO_THROW(query.open(cube));
        EXPECT_GT(cube.rowCount(), 0u);
        const QList<StoredLayout> layouts = layoutsOf(t.db(), q.value(0).toInt());
        EXPECT_FALSE(layouts.isEmpty());
        for (const StoredLayout& l : layouts) {
            SCOPED_TRACE(l.name.toStdString());
            const LoadedLayout loaded = loadLayout(l.xml, cube);
            EXPECT_TRUE(loaded.dropped.isEmpty()) << loaded.dropped.join(", ").toStdString();
            // Saving what was loaded must give the stored text exactly; with nothing dropped, this
            // shows that the layout survives a round trip.
            EXPECT_EQ(saveLayout(loaded.slice), l.xml);
            const CrossTable table(cube, loaded.slice);
            // More than one row entry is required, so the layout shows more than a single line for
            // the demo data.
            EXPECT_GT(table.entryCount(Axis::Rows), 1);
        }
    }
}
