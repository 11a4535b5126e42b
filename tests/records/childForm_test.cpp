/*
 * Tests how a register window sets itself up and how it ends. On setup, the window opens only its
 * tag-zero datasets and narrows them with the condition named after the user's role. A dataset
 * whose select fails is left closed without stopping the window from opening. Closing a window
 * linked to a command unchecks the command and writes "0" under its text in the settings. A grid
 * in the window gets the shared popup menu, a caption split at " - " into caption and hint, cell
 * params and flat lines. Cloning a record copies its fields into a new row.
 */
#include "dataGrid.h"
#include "dataset.h"
#include "childForm.h"
#include "programSettings.h"
#include "testDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// A register window with three datasets: one with a condition per role, one
// left to the window (tag 1) and one that cannot be opened.
class SampleWindow final : public TkfChildForm {
public:
    // The condition is named after a role followed by "$". For a user connected with role KASSIR
    // it keeps only ids above 0, so the stored ids -1 and 1 give 1 row. own has tag 1, which
    // leaves it to the window. broken selects a missing column.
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
    // Two rows, -1 and 1. ivanov gets select both through the kassir role and directly, so he can
    // read the table when connected without a role.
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
    // Each case opens its own connection with the case's user and role, then builds a window on
    // it. SYSDBA with role KASSIR still sees both rows. ivanov without a role finds no condition
    // named "$" and also sees both rows.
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
    // The settings file lives in a temporary folder, so the test writes nothing outside it.
    QTemporaryDir dir;
    openSettings(dir.filePath("tav.ini"));
    QAction command("Персоны");
    command.setProperty("category", QString());
    auto* window = new SampleWindow(t.db());
    // Linking checks the command and takes the command's text as the window title.
    window->linkCommand(&command);
    EXPECT_TRUE(command.isChecked());
    EXPECT_EQ(window->windowTitle(), "Персоны");
    // The flag is set to true first, so reading "0" afterwards proves that closing wrote it.
    settings().writeFlag({}, "Персоны", true);
    window->close();   // destroys the window
    EXPECT_FALSE(command.isChecked());
    EXPECT_EQ(settings().readText({}, "Персоны"), "0");
}

namespace {

// A register window with one grid over boxes, as the register windows build theirs.
class GridWindow final : public TkfChildForm {
public:
    // Builds the same box2 statements as BoxesWindow but without the stamp column. The grid is the
    // central widget, and setUpWindow is called last.
    explicit GridWindow(Database& db) : TkfChildForm(db) {
        boxes->setStatements({.select = "select * from box2 order by id",
                              .insert = "insert into box2 values (:ID, :NORMATIV, :NOTE)",
                              .update = "update box2 set id = :ID, normativ = :NORMATIV, note = :NOTE where id = :OLD_ID",
                              .remove = "delete from box2 where id = :OLD_ID"});
        boxes->setKeyFields({"ID"});
        grid->setObjectName("DBGridEh1");
        grid->setDataset(boxes);
        grid->setColumns({{.fieldName = "ID", .caption = "№ - номер бокса"},
                          {.fieldName = "NORMATIV", .caption = "Плата в год"},
                          {.fieldName = "NOTE", .caption = "Примечание"}});
        setCentralWidget(grid);
        setUpWindow();
    }
    Dataset* boxes = new Dataset(database(), "fdsBox", this);
    DataGrid* grid = new DataGrid(this);
};

// The clone command asks its question in a modal box that blocks the call. A zero-delay timer runs
// inside that box's event loop and clicks the given button on every visible message box.
void answerNextQuestion(QMessageBox::StandardButton answer) {
    QTimer::singleShot(0, [answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->button(answer)->click();
    });
}

} // namespace

// The caption "№ - номер бокса" is split into the caption "№" and the hint " номер бокса", which
// keeps its leading space. The picture saved to the temp folder is not checked.
TEST(ChildFormGrids, SharedMenuTitleHintsColoursAndClone) {
    test::TestDatabase t({"create table box2 (id integer not null primary key, normativ smallint, note varchar(20))",
                          "insert into box2 values (1, 5556, 'угловой')", "insert into box2 values (2, 100, null)"});
    GridWindow window(t.db());
    window.resize(500, 300);
    window.show();
    EXPECT_EQ(window.grid->popupMenu(), window.GridPopupMenu);
    EXPECT_EQ(window.grid->columnAt(0).caption, "№");
    EXPECT_EQ(window.grid->columnAt(0).hint, " номер бокса");
    EXPECT_TRUE(window.grid->hasCellParams());
    EXPECT_TRUE(window.grid->flatLines());
    window.grab().save(QDir::temp().filePath("tav-childform.png"));

    window.grid->setCurrentRow(0);
    emit window.grid->popupMenuAboutToShow(window.GridPopupMenu);   // the menu was opened on this grid
    // Yes clears the keys: ID comes out null while NORMATIV 5556 and NOTE 'угловой' are copied
    // from box 1. Setting ID 3 and posting stores a third row with that note.
    answerNextQuestion(QMessageBox::Yes);                         // clear the keys
    window.aClonRecordExecute();
    Dataset& boxes = *window.boxes;
    EXPECT_EQ(boxes.state(), Dataset::State::Insert);
    EXPECT_TRUE(boxes.value("ID").isNull());
    EXPECT_EQ(boxes.value("NORMATIV").toInt(), 5556);
    EXPECT_EQ(boxes.value("NOTE").toString(), "угловой");
    boxes.setValue("ID", 3);
    boxes.post();
    EXPECT_EQ(t.db().selectValue("select note from box2 where id = 3").toString(), "угловой");
}
