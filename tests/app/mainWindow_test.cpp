/*
 * Drives the main window TfrmMain through its register commands, merged menus, window arrangement,
 * clipboard, help and close paths, using test child forms built by factories that the fixture
 * registers by tag. Before each test the fixture shows and activates the frame. The press helper
 * triggers a register command and lets events run, so the frame's window, menu and checked-state
 * updates are done before the checks. Settings live in a temporary ini file, so flags stored under
 * command captions such as "Персоны" can be read back. MainWindowWithNotes adds a form over a real
 * database, so closing and termination can be seen to post edits.
 */
#include "mainWindow.h"
#include "database.h"
#include "dataset.h"
#include "error.h"
#include "childForm.h"
#include "programSettings.h"
#include "questionAnswers.h"
#include "terminationSignals.h"
#include "testDatabase.h"
#include "urlCatcher.h"
#include "desktopOpen.h"
#include "logWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace tav {
namespace {

// A register window with menus to merge and a text field for the clipboard commands.
class TestRegister final : public TkfChildForm {
public:
    // Each entry is split with section: the part before the first colon becomes the menu title and
    // the part after it the groupIndex property, with toInt giving 0 for a missing or non-numeric
    // part. For example, "Отчеты:3" makes the menu "Отчеты" with groupIndex 3.
    TestRegister(Database &db, const QStringList &menus)
        : TkfChildForm(db)
        , field(new QLineEdit(QStringLiteral("Иванов Пётр"), this))
    {
        setCentralWidget(field);
        for (const QString &entry : menus) {   // "title:groupIndex"
            QMenu *menu = menuBar()->addMenu(entry.section(u':', 0, 0));
            menu->setProperty("groupIndex", entry.section(u':', 1, 1).toInt());
            menu->addAction(QStringLiteral("Команда"));
        }
    }
    QLineEdit *field;
};

// A register window whose one note is being edited.
class NoteRegister final : public TkfChildForm {
public:
    explicit NoteRegister(Database &db)
        : TkfChildForm(db)
    {
        // The select reads every note and the update writes TEXT back to the row with the old id;
        // both statements are set before setUpWindow is called.
        notes->setStatements({.select = QStringLiteral("select * from note order by id"),
                              .update = QStringLiteral("update note set text = :TEXT where id = :OLD_ID")});
        setUpWindow();
    }
    // The member initialiser runs before the constructor body, so the dataset exists when its
    // statements are set; database() is available here because the base class is constructed
    // first.
    Dataset *notes = new Dataset(database(), QStringLiteral("fdsNote"), this);
};

// Hidden menu-bar actions, such as the empty Модули menu, are skipped, so the list holds only the
// menus the user sees.
QStringList shownMenus(QMainWindow &window)
{
    QStringList titles;
    for (const QAction *action : window.menuBar()->actions())
        if (action->isVisible())
            titles.append(action->text());
    return titles;
}

QAction *item(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Returns the submenu of the first menu-bar action with this title, or null when there is none.
QMenu *menuNamed(QMainWindow &window, const QString &title)
{
    for (const QAction *action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        openSettings(folder.filePath(QStringLiteral("tav.ini")));
        frame.show();
        frame.activateWindow();
        // The tests check active subwindows and focused fields, so the frame must be active before
        // they start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // The register opens a TestRegister with these menus and counts the windows made.
    void registerWindow(int tag, const QStringList &menus = {})
    {
        // The lambda captures a copy of menus and captures this, so every window the factory makes
        // is counted in created.
        frame.registerChildFactory(tag, [this, menus] {
            ++created;
            return new TestRegister(db, menus);
        });
    }

    void press(int tag)
    {
        // registerCommand returns null for tag 5, so pressing an unknown tag crashes here instead
        // of failing.
        frame.registerCommand(tag)->trigger();
        QCoreApplication::processEvents();
    }

    // Closes a register window as the user does, with the close box of its frame.
    void closeWindow(int tag)
    {
        // The form's parent is its MDI subwindow, and closing that frame follows the path of the
        // user's close box; flushing deferred deletions afterwards lets the frame see that the
        // window is gone.
        frame.childWindow(tag)->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TkfChildForm *activeChild() const
    {
        QMdiSubWindow *active = frame.workspace()->activeSubWindow();
        // Null when no subwindow is active or when its widget is not a TkfChildForm.
        return active ? qobject_cast<TkfChildForm *>(active->widget()) : nullptr;
    }

    // Flags are read from the settings section with an empty name, keyed by the command's caption.
    QString storedFlag(const QString &caption) const { return settings().readText(QString(), caption); }

    QTemporaryDir folder;
    // Declared before frame, so it is destroyed after it, because members are destroyed in reverse
    // order of declaration.
    Database db;
    TfrmMain frame;
    int created = 0;
};

TEST_F(MainWindow, IsAMaximisedFrameWithTheFourRegisterCommands)
{
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Вельтов ТАВ"));
    EXPECT_TRUE(frame.isMaximized());
    const QStringList captions = {QStringLiteral("Персоны"), QStringLiteral("Автомобили"), QStringLiteral("Боксы"),
                                  QStringLiteral("Аналитика")};
    const QStringList names = {QStringLiteral("aMembers"), QStringLiteral("Action8"), QStringLiteral("aBox"),
                               QStringLiteral("Action9")};
    for (int tag = 1; tag <= 4; ++tag) {
        const QAction *command = frame.registerCommand(tag);
        ASSERT_NE(command, nullptr) << tag;
        EXPECT_EQ(command->text(), captions[tag - 1]);
        EXPECT_EQ(command->objectName(), names[tag - 1]);
        // Every register command has an icon that renders at 32×32.
        EXPECT_FALSE(command->icon().pixmap(32, 32).isNull()) << tag;
        EXPECT_FALSE(command->isChecked()) << tag;
    }
    // There is no register command for tag 5.
    EXPECT_EQ(frame.registerCommand(5), nullptr);
}

TEST_F(MainWindow, ACommandOpensOneWindowAndThenBringsItToTheFront)
{
    registerWindow(1);
    registerWindow(3);
    press(1);
    TkfChildForm *persons = frame.childWindow(1);
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->windowTitle(), QStringLiteral("Персоны"));
    EXPECT_EQ(persons->linkedCommand(), frame.registerCommand(1));
    EXPECT_TRUE(frame.registerCommand(1)->isChecked());
    EXPECT_TRUE(persons->parentWidget()->isMaximized());

    press(3);
    EXPECT_EQ(activeChild(), frame.childWindow(3));
    press(1);
    // created is 2, not 3, because the second press of tag 1 activates the existing window instead
    // of calling the factory again.
    EXPECT_EQ(created, 2);
    EXPECT_EQ(frame.workspace()->subWindowList().size(), 2);
    EXPECT_EQ(activeChild(), persons);
    EXPECT_TRUE(frame.registerCommand(1)->isChecked());
}

TEST_F(MainWindow, ClosingAndOpeningAgainMakesANewWindowAndRecordsOneZeroOne)
{
    registerWindow(1);
    QStringList flags;
    press(1);
    flags << storedFlag(QStringLiteral("Персоны"));
    closeWindow(1);
    EXPECT_EQ(frame.childWindow(1), nullptr);
    EXPECT_FALSE(frame.registerCommand(1)->isChecked());
    EXPECT_TRUE(frame.workspace()->subWindowList().isEmpty());
    flags << storedFlag(QStringLiteral("Персоны"));
    press(1);
    flags << storedFlag(QStringLiteral("Персоны"));

    // The flag follows the window: "1" when it opens, "0" after it closes and "1" again after
    // reopening, which makes a second window.
    EXPECT_EQ(flags, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(created, 2);
    EXPECT_NE(frame.childWindow(1), nullptr);
}

TEST_F(MainWindow, ACommandWithoutAWindowDoesNothing)
{
    press(2);
    EXPECT_FALSE(frame.registerCommand(2)->isChecked());
    EXPECT_TRUE(frame.workspace()->subWindowList().isEmpty());
    // A tag with no factory writes no flag at all, so read returns an empty optional.
    EXPECT_FALSE(settings().read(QString(), QStringLiteral("Автомобили")).has_value());
}

TEST_F(MainWindow, AWindowThatCannotBeCreatedLeavesItsCommandUnchecked)
{
    QPointer<TkfChildForm> slot;
    QAction *command = frame.registerCommand(4);
    // OpenChildWindow is called directly, first with a factory that throws and then with one that
    // returns null; in both cases the command stays unchecked and no subwindow is added, and the
    // exception passes out of the call.
    EXPECT_THROW(OpenChildWindow(command, slot, [] () -> TkfChildForm * { throw std::runtime_error("no window"); },
                                 frame.workspace()),
                 std::runtime_error);
    EXPECT_FALSE(command->isChecked());
    OpenChildWindow(command, slot, [] { return nullptr; }, frame.workspace());
    EXPECT_FALSE(command->isChecked());
    EXPECT_TRUE(frame.workspace()->subWindowList().isEmpty());
}

// A register whose window fails to open (its lists cannot be read): the
// command shows why and stays unchecked; nothing is thrown through the menu.
TEST_F(MainWindow, ARegisterThatFailsToOpenShowsWhyFromItsCommand)
{
    frame.registerChildFactory(3, []() -> TkfChildForm * { throw Error(QStringLiteral("Таблица BOX недоступна.")); });
    // QuestionAnswers records the text of each message box and answers it with Ok, so the error
    // text can be checked without a user.
    test::QuestionAnswers answers(QMessageBox::Ok);
    EXPECT_NO_THROW(frame.registerCommand(3)->trigger());
    EXPECT_EQ(answers.asked(), QStringList{QStringLiteral("Таблица BOX недоступна.")});
    EXPECT_FALSE(frame.registerCommand(3)->isChecked());
    EXPECT_TRUE(frame.workspace()->subWindowList().isEmpty());
}

TEST_F(MainWindow, TheActiveWindowsMenusStandBetweenEditAndSharedReports)
{
    const QStringList own = {QStringLiteral("Файл"), QStringLiteral("Правка"), QStringLiteral("Общие отчеты"),
                             QStringLiteral("Сервис"), QStringLiteral("Окна"), QStringLiteral("Справка")};
    EXPECT_EQ(shownMenus(frame), own);
    EXPECT_NE(menuNamed(frame, QStringLiteral("Модули")), nullptr);   // there, but hidden

    registerWindow(1, {QStringLiteral("Отчеты:3"), QStringLiteral("Персона:2")});
    registerWindow(3, {QStringLiteral("Бокс:2")});
    press(1);
    // Positions 2 and 3 lie between Правка and Общие отчеты; Персона, with groupIndex 2, comes
    // before Отчеты, with groupIndex 3, although it was added second, so the merge orders the
    // menus by groupIndex.
    EXPECT_EQ(shownMenus(frame).mid(2, 2), (QStringList{QStringLiteral("Персона"), QStringLiteral("Отчеты")}));
    // Once its menus are merged into the frame, the child's own menu bar is hidden.
    EXPECT_FALSE(frame.childWindow(1)->menuBar()->isVisible());
    press(3);
    EXPECT_EQ(shownMenus(frame).mid(2, 1), QStringList{QStringLiteral("Бокс")});
    // Switching to Боксы replaces the first window's menus instead of adding to them.
    EXPECT_EQ(shownMenus(frame).size(), own.size() + 1);
    press(1);
    EXPECT_EQ(shownMenus(frame).mid(2, 2), (QStringList{QStringLiteral("Персона"), QStringLiteral("Отчеты")}));

    closeWindow(1);
    // Closing Персоны brings back the menus of Боксы, the window that remains.
    EXPECT_EQ(shownMenus(frame).mid(2, 1), QStringList{QStringLiteral("Бокс")});
    closeWindow(3);
    EXPECT_EQ(shownMenus(frame), own);
}

TEST_F(MainWindow, TheWindowsMenuArrangesAndListsTheOpenWindows)
{
    QMenu *windows = menuNamed(frame, QStringLiteral("Окна"));
    ASSERT_NE(windows, nullptr);
    const QStringList arrange = {QStringLiteral("&Каскад"), QStringLiteral("Горизонтальная мозаика"),
                                 QStringLiteral("Вертикальная мозаика")};
    const auto arrangeEnabled = [&] {
        QList<bool> enabled;
        for (const QString &caption : arrange)
            enabled.append(item(windows, caption) && item(windows, caption)->isEnabled());
        return enabled;
    };
    // With no subwindows all three arrange commands are disabled; a missing item also counts as
    // disabled.
    EXPECT_EQ(arrangeEnabled(), (QList<bool>{false, false, false}));
    EXPECT_NE(item(windows, QStringLiteral("Протокол")), nullptr);

    registerWindow(1);
    registerWindow(3);
    press(1);
    press(3);
    EXPECT_EQ(arrangeEnabled(), (QList<bool>{true, true, true}));
    // The window-list items are numbered in opening order with an accelerator, and only the active
    // one, the last one opened, is checked.
    ASSERT_NE(item(windows, QStringLiteral("&1 Персоны")), nullptr);
    ASSERT_NE(item(windows, QStringLiteral("&2 Боксы")), nullptr);
    EXPECT_FALSE(item(windows, QStringLiteral("&1 Персоны"))->isChecked());
    EXPECT_TRUE(item(windows, QStringLiteral("&2 Боксы"))->isChecked());

    item(windows, QStringLiteral("&1 Персоны"))->trigger();
    EXPECT_EQ(activeChild(), frame.childWindow(1));

    const QRect area = frame.workspace()->viewport()->rect();
    item(windows, QStringLiteral("Горизонтальная мозаика"))->trigger();
    const QMdiSubWindow *persons = qobject_cast<QMdiSubWindow *>(frame.childWindow(1)->parentWidget());
    const QMdiSubWindow *boxes = qobject_cast<QMdiSubWindow *>(frame.childWindow(3)->parentWidget());
    // Horizontal tiling splits the viewport into rows of equal height: the first row starts at the
    // top with half the height (integer division), and the second starts on the next pixel row.
    EXPECT_EQ(persons->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(boxes->geometry().top(), persons->geometry().bottom() + 1);
    item(windows, QStringLiteral("Вертикальная мозаика"))->trigger();
    EXPECT_EQ(persons->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(boxes->geometry().left(), persons->geometry().right() + 1);
    item(windows, QStringLiteral("&Каскад"))->trigger();
    // Cascade sizes each window to two thirds of the viewport, puts the bottom window of the
    // stacking order at the origin and shifts the next one diagonally by equal x and y.
    EXPECT_EQ(persons->size(), area.size() * 2 / 3);
    EXPECT_EQ(boxes->size(), area.size() * 2 / 3);
    const QList<QMdiSubWindow *> stack = frame.workspace()->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(stack[0]->pos(), QPoint(0, 0));
    EXPECT_GT(stack[1]->pos().x(), 0);
    EXPECT_EQ(stack[1]->pos().x(), stack[1]->pos().y());

    closeWindow(1);
    closeWindow(3);
    EXPECT_EQ(arrangeEnabled(), (QList<bool>{false, false, false}));
    EXPECT_EQ(item(windows, QStringLiteral("&1 Персоны")), nullptr);
}

TEST_F(MainWindow, ClipboardCommandsFollowTheSelectionOfTheFocusedTextField)
{
    QMenu *edit = menuNamed(frame, QStringLiteral("Правка"));
    QAction *cut = item(edit, QStringLiteral("Вырезать"));
    QAction *copy = item(edit, QStringLiteral("&Копировать"));
    QAction *paste = item(edit, QStringLiteral("&Вставить"));
    ASSERT_TRUE(cut && copy && paste);
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(copy->isEnabled());

    registerWindow(1);
    press(1);
    QLineEdit *field = static_cast<TestRegister *>(frame.childWindow(1))->field;
    field->setFocus();
    QApplication::processEvents();
    // Selecting the first six characters, "Иванов", enables both cut and copy.
    field->setSelection(0, 6);
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Иванов"));
    cut->trigger();
    // Cut removes the selection and leaves " Пётр", and with nothing selected copy is disabled
    // again.
    EXPECT_EQ(field->text(), QStringLiteral(" Пётр"));
    EXPECT_FALSE(copy->isEnabled());
    field->setCursorPosition(5);
    paste->trigger();
    // Paste at position 5, the end of " Пётр", appends the clipboard text.
    EXPECT_EQ(field->text(), QStringLiteral(" ПётрИванов"));

    field->setReadOnly(true);
    field->selectAll();
    EXPECT_TRUE(copy->isEnabled());
    // A read-only field allows copying but not cutting.
    EXPECT_FALSE(cut->isEnabled());
}

TEST_F(MainWindow, TheAuthorsSiteIsASetting)
{
    QAction *site = item(menuNamed(frame, QStringLiteral("Справка")), QStringLiteral("Сайт автора"));
    ASSERT_NE(site, nullptr);
    // UrlCatcher collects in opened the URLs that the program asks to open.
    UrlCatcher browser;
    site->trigger();
    settings().writeText(QStringLiteral("Справка"), QStringLiteral("Сайт автора"), QStringLiteral("https://example.org/other"));
    site->trigger();
    // The first open uses authorSiteDefault because no setting exists yet; once the setting is
    // written, the same command opens the stored address.
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(TfrmMain::authorSiteDefault), QUrl(QStringLiteral("https://example.org/other"))}));
}

TEST_F(MainWindow, HelpAndTheAuthorsSiteSaySoWhenNoBrowserCanOpenThem)
{
    settings().writeText(QStringLiteral("Справка"), QStringLiteral("Содержание"), QStringLiteral("https://example.org/справка"));
    // An opener that fails for every URL makes both Help commands show a message that names the
    // address; setDesktopOpener({}) clears the opener before the checks.
    setDesktopOpener([](const QUrl &) { return false; });
    test::QuestionAnswers answers(QMessageBox::Ok);
    item(menuNamed(frame, QStringLiteral("Справка")), QStringLiteral("Содержание..."))->trigger();
    item(menuNamed(frame, QStringLiteral("Справка")), QStringLiteral("Сайт автора"))->trigger();
    setDesktopOpener({});
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_TRUE(answers.asked()[0].startsWith(QStringLiteral("Не удалось открыть справку"))) << answers.asked()[0].toStdString();
    EXPECT_TRUE(answers.asked()[0].contains(QStringLiteral("https://example.org/справка")));
    EXPECT_TRUE(answers.asked()[1].startsWith(QStringLiteral("Не удалось открыть сайт автора")));
    EXPECT_TRUE(answers.asked()[1].contains(TfrmMain::authorSiteDefault));

    UrlCatcher browser;   // a browser that opens them says nothing
    item(menuNamed(frame, QStringLiteral("Справка")), QStringLiteral("Содержание..."))->trigger();
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/справка"))}));
    // No new message appears, because a successful open asks nothing.
    EXPECT_EQ(answers.asked().size(), 2);
}

TEST_F(MainWindow, TheProtocolWindowOpensFromTheWindowsMenu)
{
    QAction *protocol = item(menuNamed(frame, QStringLiteral("Окна")), QStringLiteral("Протокол"));
    ASSERT_NE(protocol, nullptr);
    EXPECT_TRUE(protocol->isEnabled());
    protocol->trigger();
    TfrmLoger *shown = logWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->memo()->toPlainText().endsWith(QStringLiteral(" -= Начало протокола =- ")));
    protocol->trigger();   // the same window again
    EXPECT_EQ(logWindow(), shown);
    // There is still one block, so opening the protocol again neither makes a new window nor adds
    // a second start line.
    EXPECT_EQ(shown->memo()->blockCount(), 1);
    shown->close();
}

TEST_F(MainWindow, TheSettingsCommandAppearsWithItsDialog)
{
    QAction *command = item(menuNamed(frame, QStringLiteral("Сервис")), QStringLiteral("Настройки..."));
    ASSERT_NE(command, nullptr);
    // The command stays hidden until setSettingsDialog gives it a callback, and triggering it then
    // runs that callback once.
    EXPECT_FALSE(command->isVisible());
    int shown = 0;
    frame.setSettingsDialog([&] { ++shown; });
    EXPECT_TRUE(command->isVisible());
    command->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWindow, TheStatusLineShowsWhatTheActiveRegisterSaysOfItsWork)
{
    registerWindow(1);
    registerWindow(3);
    press(1);
    frame.childWindow(1)->setStatusMessage(QStringLiteral("Список еще читается, прочитано строк: 100"));
    EXPECT_EQ(frame.registerStatus(), QStringLiteral("Список еще читается, прочитано строк: 100"));
    press(3);
    // The status line shows only the active register's message, and Боксы has none.
    EXPECT_EQ(frame.registerStatus(), QString());
    frame.childWindow(1)->setStatusMessage(QString());
    press(1);
    // Clearing the message of Персоны while it is inactive leaves the status empty after it is
    // activated again.
    EXPECT_EQ(frame.registerStatus(), QString());
}

TEST_F(MainWindow, HelpServiceAndReportMenusHoldTheirItems)
{
    const QMenu *help = menuNamed(frame, QStringLiteral("Справка"));
    QStringList helpItems;
    for (const QAction *action : help->actions())
        helpItems.append(action->text());
    EXPECT_EQ(helpItems, (QStringList{QStringLiteral("Содержание..."), QStringLiteral("Сайт автора"),
                                      QStringLiteral("О программе...")}));

    QAction *design = item(menuNamed(frame, QStringLiteral("Сервис")), QStringLiteral("Редактировать отчет..."));
    ASSERT_NE(design, nullptr);
    // The command stays disabled until setReportDesigner supplies a designer.
    EXPECT_FALSE(design->isEnabled());
    int designed = 0;
    frame.setReportDesigner([&] { ++designed; });
    EXPECT_TRUE(design->isEnabled());
    design->trigger();
    EXPECT_EQ(designed, 1);

    auto *first = new QAction(QStringLiteral("Акт"), &frame);
    auto *second = new QAction(QStringLiteral("Список"), &frame);
    frame.insertSharedReport(first);
    frame.insertSharedReport(second);
    const QList<QAction *> reports = frame.sharedReportsMenu()->actions();
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0], first);
    EXPECT_EQ(reports[1], second);
    // Inserted reports appear in insertion order, ahead of the menu's trailing separator.
    EXPECT_TRUE(reports[2]->isSeparator());
}

// The register "Персоны" opens a window over the one note of a database of its own.
class MainWindowWithNotes : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        // The factory keeps the form in a QPointer, so TearDown can tell whether it still exists.
        frame.registerChildFactory(1, [this] {
            window = new NoteRegister(notes.db());
            return window.data();
        });
        press(1);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // Fixture members are destroyed after TearDown, so deleting the subwindow here removes the
        // form while notes is still alive; window is null if the form is already gone.
        if (window)
            delete window->parentWidget();   // before its database goes
    }
    QString storedNote() { return notes.db().selectValue(QStringLiteral("select text from note where id = 1")).toString(); }

    // The table holds one note, id 1, whose text is not null and at most 20 characters, so setting
    // TEXT to null makes the update fail.
    test::TestDatabase notes{{QStringLiteral("create table note (id integer not null primary key, text varchar(20) not null)"),
                              QStringLiteral("insert into note values (1, 'старая')")}};
    QPointer<NoteRegister> window;
};

// Closing the program asks every register window to post what it holds; a
// refusal is shown and the user may stay. The windows' marks keep "1".
TEST_F(MainWindowWithNotes, ClosingTheProgramPostsWhatItsWindowsHoldOrStays)
{
    test::QuestionAnswers answers(QMessageBox::No);
    window->notes->setValue(QStringLiteral("TEXT"), QVariant());   // the database refuses an empty note
    // Posting fails, the shown question is answered No and the frame stays open, with exactly one
    // question asked.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(answers.asked().size(), 1);

    window->notes->setValue(QStringLiteral("TEXT"), QStringLiteral("новая"));
    // With a valid text the close succeeds without asking anything, and the new note is in the
    // database.
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(storedNote(), QStringLiteral("новая"));
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(storedFlag(QStringLiteral("Персоны")), QStringLiteral("1"));
}

// A signal to end (here SIGTERM) closes the main window as its close box
// does: the register windows post what they hold first.
TEST_F(MainWindowWithNotes, ASignalToEndClosesTheWindowAsItsCloseBoxDoes)
{
    window->notes->setValue(QStringLiteral("TEXT"), QStringLiteral("перед выходом"));
    new TerminationSignals(frame);
    std::raise(SIGTERM);
    // The close happens only while events are processed, so events run in 50 ms slices until the
    // frame hides or 5000 ms have passed.
    QDeadlineTimer patience(5000);
    while (frame.isVisible() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(storedNote(), QStringLiteral("перед выходом"));
}

} // namespace
} // namespace tav
