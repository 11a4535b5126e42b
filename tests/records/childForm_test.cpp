#include "dataset.h"
#include "kfChildForm4.h"
#include "programSettings.h"
#include "testDatabase.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// A register window with three datasets: one with a condition per role, one
// left to the window (tag 1) and one that cannot be opened.
class SampleWindow final : public TkfChildForm {
public:
    explicit SampleWindow(Database& db) : TkfChildForm(db) {
        boxes->setStatements({.select = "select id from box order by id"});
        boxes->addCondition("KASSIR$", "id > 0");
        own->setStatements({.select = "select id from box"});
        own->setTag(1);
        broken->setStatements({.select = "select no_such_column from box"});
        setUpWindow();
    }
    Dataset* boxes = new Dataset(database(), "fdsBox", this);
    Dataset* own = new Dataset(database(), "fdsOwn", this);
    Dataset* broken = new Dataset(database(), "fdsBroken", this);
};

struct ChildFormTest : ::testing::Test {
    test::TestDatabase t{{"create table box (id integer)", "insert into box values (-1)", "insert into box values (1)",
                          "create role kassir", "grant select on box to role kassir", "grant kassir to ivanov",
                          "grant select on box to ivanov"}};
};

} // namespace

TEST_F(ChildFormTest, OpensTagZeroDatasetsAndNarrowsThemByTheUsersRole) {
    struct Case { QString user; QString role; int rows; };
    const Case cases[] = {
        {"IVANOV", "KASSIR", 1},   // the role's condition applies
        {"SYSDBA", "KASSIR", 2},   // the administrator sees every row
        {"IVANOV", "", 2},         // no role: no condition named "$"
    };
    for (const Case& c : cases) {
        Database db;
        db.open({.database = t.params().database, .user = c.user, .role = c.role});
        SampleWindow window(db);
        EXPECT_EQ(window.boxes->rowCount(), c.rows) << c.user.toStdString() << " " << c.role.toStdString();
        EXPECT_FALSE(window.own->isOpen());
        EXPECT_FALSE(window.broken->isOpen());   // failed quietly: the window still opened
    }
}

TEST_F(ChildFormTest, ClosingUnchecksItsCommandAndRecordsZero) {
    QTemporaryDir dir;
    openSettings(dir.filePath("tav.ini"));
    QAction command("Персоны");
    command.setProperty("category", QString());
    auto* window = new SampleWindow(t.db());
    window->linkCommand(&command);
    EXPECT_TRUE(command.isChecked());
    EXPECT_EQ(window->windowTitle(), "Персоны");
    settings().writeFlag({}, "Персоны", true);
    window->close();   // destroys the window
    EXPECT_FALSE(command.isChecked());
    EXPECT_EQ(settings().readText({}, "Персоны"), "0");
}
