/*
 * Exercises the persons window against the small fixture cooperative: the list it opens with, its
 * filter commands, the detail tabs that follow the current person, and edits made through those
 * tabs. It also covers the name drop-downs, the map link, the photo commands and the status line
 * while rows are still being read. Each test gets a fresh window that collects errors through its
 * handler, and dialogs are answered through answerNextModal. goTo waits until the tabs have caught
 * up with the chosen person. Tests that change stored persons reopen the list or build a new
 * window before looking.
 */
#include "member.h"

#include "browseMap.h"
#include "desktopOpen.h"
#include "dataGrid.h"
#include "dataset.h"
#include "lookupChoice.h"
#include "personsFixture.h"
#include "photo/modalAnswer.h"
#include "photo/samplePicture.h"
#include "qtPrinting.h"
#include "statement.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace tav;

namespace {

struct MemberWindowTest : ::testing::Test {
    test::PersonsDatabase data;
    QStringList errors;
    // Built in the member initializer, after data and errors, because members are initialized in
    // declaration order and openWindow uses both.
    std::unique_ptr<TfrmMember> window = openWindow();

    std::unique_ptr<TfrmMember> openWindow() {
        auto w = std::make_unique<TfrmMember>(data.db());
        // Closing must not delete the window while the unique_ptr owns it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setErrorHandler([this](const QString& text) { errors.append(text); });
        return w;
    }
    Dataset& members() { return *window->fdsMember; }
    // Moves to the person and waits, as a user does, until the tabs show that person's rows.
    void goTo(int person) {
        members().setCurrentRow(members().locate("ID", person));
        // The tabs read their rows only after a delay, so checks made without this wait would see
        // the previous person's rows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tabsPending(); }, 5000));
    }
    // True while any of the three tabs still has a pending follow of the current person.
    bool tabsPending() const {
        return window->fdsBoxOwner->isFollowPending() || window->fdsCar->isFollowPending() ||
               window->fdsPaym->isFollowPending();
    }
    QList<int> shownPersons() {
        QList<int> ids;
        for (int row = 0; row < members().rowCount(); ++row) ids.append(members().value(row, "ID").toInt());
        return ids;
    }
    // An unknown caption throws, so a mistyped test fails instead of triggering some other
    // command.
    QAction& command(const char* caption) {
        for (QAction* a : window->filterCommands)
            if (a->text() == QString::fromUtf8(caption)) return *a;
        throw std::logic_error(caption);
    }
};

} // namespace

// The list opens with Актуальные|1 switched on, so only the four current persons show. The footers
// count surnames, candidates and current persons and sum the balances.
TEST_F(MemberWindowTest, OpensOnTheCurrentPersonsByNameWithBalancesBoxListsAndFooters) {
    EXPECT_EQ(shownPersons(), (QList<int>{test::Abramov, test::Borisova, test::Volkov, test::Dmitriev}));
    EXPECT_TRUE(members().isConditionEnabled("Актуальные|1"));
    const int abramov = members().locate("ID", test::Abramov);
    EXPECT_DOUBLE_EQ(members().value(abramov, "BALANS").toDouble(), -500);
    EXPECT_EQ(members().value(abramov, "BOX_LIST").toString(), "5");
    EXPECT_EQ(members().value(abramov, "UNDER_LIST").toString(), "-3");
    EXPECT_EQ(members().value(members().locate("ID", test::Volkov), "RENT_LIST").toString(), "5");
    // No payment of a group is an empty balance, not zero, and the sums pass over it.
    EXPECT_TRUE(members().isNull(members().locate("ID", test::Borisova), "BALANS"));
    EXPECT_TRUE(members().isNull(abramov, "ELBALANS"));
    DataGrid& grid = *window->personsGrid;
    EXPECT_EQ(grid.footerText("F"), "4");
    // The balance sum is shown in the current locale with two decimals.
    EXPECT_EQ(grid.footerText("BALANS"), QLocale().toString(200.0, 'f', 2));
    EXPECT_EQ(grid.footerText("CANDIDAT"), "1");
    EXPECT_EQ(grid.footerText("CHECK_INFO"), "4");
    // Four columns stay fixed, and the grid has 29 columns with the photo hidden.
    EXPECT_EQ(grid.frozenColumns(), 4);
    EXPECT_EQ(grid.columnCount(), 29);
    EXPECT_FALSE(grid.column("PHOTO")->visible);
    EXPECT_EQ(window->detailTabs->tabText(window->detailTabs->currentIndex()), "Платежи");
    EXPECT_EQ(grid.rowDetailHeight(), TfrmMember::DetailHeight);
}

// Each case switches its commands on, checks the narrowed list, then switches each one off. The
// full current list must come back, so the commands leave no trace on one another.
TEST_F(MemberWindowTest, FilterCommandsSwitchTheirConditionsAndNarrowTheListTogether) {
    struct Case {
        std::vector<const char*> commands;
        QList<int> shown;
    };
    const QList<int> current{test::Abramov, test::Borisova, test::Volkov, test::Dmitriev};
    // Conditions combine by AND. Garage owners {Abramov, Borisova} and basement owners {Abramov,
    // Volkov} together leave only Abramov.
    const Case cases[] = {
        {{"Работники"}, {test::Dmitriev}},
        {{"Арендаторы"}, {test::Volkov}},
        {{"На площадке"}, {test::Abramov}},
        {{"Владельцы гаражей"}, {test::Abramov, test::Borisova}},
        {{"Владельцы гаражей", "Владельцы подвалов"}, {test::Abramov}},
        // The owners' commands: any owner, garages alone, basements alone.
        {{"Владельцы"}, {test::Abramov, test::Borisova, test::Volkov}},
        {{"Только гаражи"}, {test::Borisova}},
        {{"Только подвалы"}, {test::Volkov}},
        {{"Владельцы", "Работники"}, {}},
        {{"Только подвалы", "Арендаторы"}, {test::Volkov}},
        {{"Только гаражи", "Только подвалы"}, {}},
    };
    for (const Case& c : cases) {
        for (const char* caption : c.commands) command(caption).trigger();
        EXPECT_EQ(shownPersons(), c.shown) << c.commands.front();
        for (const char* caption : c.commands) {
            EXPECT_TRUE(command(caption).isChecked()) << caption;
            command(caption).trigger();
            EXPECT_FALSE(command(caption).isChecked()) << caption;
        }
        EXPECT_EQ(shownPersons(), current) << c.commands.front();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A new row starts as not current (CHECK_INFO 0), not a candidate and entered today. Posting gives
// it ID 6 and stores the empty given name as NULL.
TEST_F(MemberWindowTest, ANewPersonTakesTheNextNumberTodayAndStoresEmptyTextsAsNull) {
    members().append();
    EXPECT_EQ(members().value("CHECK_INFO").toInt(), 0);
    EXPECT_EQ(members().value("CANDIDAT").toInt(), 0);
    EXPECT_EQ(members().value("ENTER_DATE").toDate(), QDate::currentDate());
    members().setValue("F", "Новиков");
    members().setValue("I", "");
    members().post();
    EXPECT_EQ(members().value("ID").toInt(), 6);
    const QVariantMap six{{"ID", 6}};
    EXPECT_EQ(data.stored("select f from member where id = :ID", six).toString(), "Новиков");
    EXPECT_TRUE(data.stored("select i from member where id = :ID", six).isNull());
    EXPECT_EQ(data.stored("select enter_date from member where id = :ID", six).toDate(), QDate::currentDate());
    EXPECT_GE(members().locate("ID", 6), 0);   // shown until the list is read again
    command("Владельцы").trigger();
    EXPECT_LT(members().locate("ID", 6), 0);   // then hidden as a former person
}

// Abramov owns two boxes, one car and one payment. Box 5 is rented by Volkov, whose name the
// renters tab shows as surname and initials.
TEST_F(MemberWindowTest, TheTabsFollowTheCurrentPersonAndTheRentersTheirBox) {
    goTo(test::Abramov);
    EXPECT_EQ(window->fdsBoxOwner->rowCount(), 2);
    EXPECT_EQ(window->fdsCar->rowCount(), 1);
    EXPECT_EQ(window->fdsPaym->rowCount(), 1);
    // Moving within the ownership tab makes the renters follow that box.
    window->fdsBoxOwner->setCurrentRow(window->fdsBoxOwner->locate("ID", 5));
    ASSERT_EQ(window->fdsRenters->rowCount(), 1);
    EXPECT_EQ(window->fdsRenters->value("RENTFIO").toString(), "Волков О.И.");
    goTo(test::Borisova);
    EXPECT_EQ(window->fdsBoxOwner->rowCount(), 1);
    EXPECT_EQ(window->fdsCar->rowCount(), 0);
    EXPECT_EQ(window->fdsPaym->rowCount(), 0);
}

// Rows passed over quickly cause no reads. Only after the row stops does each of the three tabs
// read once.
TEST_F(MemberWindowTest, MovingThroughThePersonsReadsTheTabsOnlyWhereTheRowStops) {
    int reads = 0;
    for (Dataset* tab : {window->fdsBoxOwner, window->fdsCar, window->fdsPaym})
        QObject::connect(tab, &Dataset::reset, tab, [&reads, tab] { reads += tab->isOpen() ? 1 : 0; });
    for (int row = 1; row < members().rowCount(); ++row) members().setCurrentRow(row);
    EXPECT_EQ(reads, 0);
    // While the read is pending the payments tab stays closed, so no rows from a person passed by
    // appear.
    EXPECT_FALSE(window->fdsPaym->isOpen());   // nothing of a person passed by is shown
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tabsPending(); }, 5000));
    EXPECT_EQ(reads, 3);
    const QVariantMap last{{"ID", members().value("ID")}};
    EXPECT_EQ(window->fdsPaym->rowCount(), data.stored("select count(*) from pay where member_id = :ID", last).toInt());
    EXPECT_EQ(window->fdsCar->rowCount(), data.stored("select count(*) from car where owner = :ID", last).toInt());
}

// Removing Borisova's box deletes box 17 and empties her BOX_LIST. Adding box 40 for Abramov
// stores him as its owner and extends his list to 5, 40.
TEST_F(MemberWindowTest, ChangesInTheTabsReachThePersonsRow) {
    goTo(test::Borisova);
    window->fdsBoxOwner->remove();
    EXPECT_EQ(data.stored("select count(*) from box where id = 17").toInt(), 0);   // the box itself is gone
    EXPECT_TRUE(members().value("BOX_LIST").toString().isEmpty());

    goTo(test::Abramov);
    window->fdsBoxOwner->append();
    window->fdsBoxOwner->setValue("ID", 40);
    window->fdsBoxOwner->post();
    EXPECT_EQ(data.stored("select owner_id from box where id = 40").toInt(), test::Abramov);
    EXPECT_EQ(members().value("BOX_LIST").toString(), "5, 40");
}

// An edited plate is not written back. The other fields are written to the row matched by the
// stored plate.
TEST_F(MemberWindowTest, EditingThePlateOfAStoredCarDoesNotChangeTheStoredPlate) {
    goTo(test::Abramov);
    Dataset& cars = *window->fdsCar;
    cars.setValue("GOS_NUMBER", "Х999ХХ69");
    cars.setValue("COLOR", "синий");
    cars.post();
    EXPECT_EQ(data.stored("select count(*) from car where gos_number = 'Х999ХХ69'").toInt(), 0);
    EXPECT_EQ(data.stored("select color from car where gos_number = 'А123ВС69'").toString(), "синий");
}

// The given-name drop-down offers the distinct stored values in sorted order with surrounding
// spaces trimmed, so ' Иван ' and 'Иван' give one entry. It carries no keys.
TEST_F(MemberWindowTest, NameDropDownsOfferEveryStoredValueOnce) {
    data.db().execute("update member set i = ' Иван ' where id = 4");
    GridColumn& given = *window->personsGrid->column("I");
    given.beforeDropDown(given);
    EXPECT_EQ(given.pickList, (QStringList{"Анна", "Иван", "Лев", "Олег"}));
    EXPECT_TRUE(given.keyList.isEmpty());
    GridColumn& patronymic = *window->personsGrid->column("O");
    patronymic.beforeDropDown(patronymic);
    EXPECT_EQ(patronymic.pickList, (QStringList{"Ильич", "Павлович", "Петрович", "Сергеевна"}));
}

// The map link's text query holds the person's full address. With no address the command is
// disabled, and any typed address enables it without posting.
TEST_F(MemberWindowTest, TheMapCommandFollowsTheCurrentPersonsAddress) {
    goTo(test::Abramov);
    EXPECT_TRUE(window->browseMap->isEnabled());
    EXPECT_EQ(QUrlQuery(window->browseMap->url()).queryItemValue("text", QUrl::FullyDecoded),
              "г. Тверь, ул. Гаражная, 5");
    goTo(test::Borisova);
    EXPECT_FALSE(window->browseMap->isEnabled());
    members().setValue("ADRESS", "Тверь");
    EXPECT_TRUE(window->browseMap->isEnabled());
}

// The PHOTO column shows Есть for any stored bytes, even ones that are no picture, and an empty
// text where there are none.
TEST_F(MemberWindowTest, APhotoShowsAsATextInItsColumn) {
    data.db().execute("update member set photo = :P where id = 1", {{"P", QByteArray("\xff\xd8 not really")}});
    members().reopen();
    const QAbstractItemModel& model = *window->personsGrid->sourceModel();
    const int photo = members().fieldIndex("PHOTO");
    EXPECT_EQ(model.index(members().locate("ID", test::Abramov), photo).data().toString(), "Есть");
    EXPECT_EQ(model.index(members().locate("ID", test::Borisova), photo).data().toString(), "");
}

// All three merged menus carry groupIndex 3, and the amount and photo columns get their own popup
// menus.
TEST_F(MemberWindowTest, TheWindowBringsItsMenusAndItsColumnMenus) {
    QStringList titles;
    for (QMenu* menu : window->mergedMenus()) {
        titles.append(menu->title());
        EXPECT_EQ(menu->property("groupIndex").toInt(), 3);
    }
    EXPECT_EQ(titles, (QStringList{"Члены", "Платеж", "Персональные"}));
    EXPECT_EQ(window->paymentsGrid->column("AMOUNT")->popupMenu, window->pmAmount);
    EXPECT_EQ(window->pmAmount->actions().value(0)->text(), "Пересчитать сумму");
    EXPECT_EQ(window->personsGrid->column("PHOTO")->popupMenu, window->pmPhoto);
}

// Posting a payment rereads Abramov's row, and the grid hides and reshows the detail panel once
// each, so the panel ends up open. processEvents lets queued work finish before the signals are
// counted.
TEST_F(MemberWindowTest, AReReadPersonReopensTheDetailPanel) {
    goTo(test::Abramov);
    window->personsGrid->setRowDetailVisible(true);
    ASSERT_TRUE(window->personsGrid->isRowDetailVisible());
    QSignalSpy hidden(window->personsGrid, &DataGrid::rowDetailHidden);
    QSignalSpy shown(window->personsGrid, &DataGrid::rowDetailShown);
    window->fdsPaym->append();
    window->fdsPaym->setValue("AMOUNT", 100.0);
    window->fdsPaym->post();
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(window->personsGrid->isRowDetailVisible());
    // The balance goes from -500 to -400 after the 100 posted.
    EXPECT_DOUBLE_EQ(members().value("BALANS").toDouble(), -400);
}

// The photo window takes the picture's 640×480 size and the full name as its caption. For
// Borisova, who has no photo, showPhoto opens nothing, so no answer is armed.
TEST_F(MemberWindowTest, ThePhotoOpensInAWindowOfItsOwnSizeCaptionedWithTheFullName) {
    data.db().execute("update member set photo = :P where id = 1", {{"P", samplePicture({640, 480}, "JPEG")}});
    members().reopen();
    goTo(test::Borisova);
    window->showPhoto();   // no photo: nothing opens, nothing waits
    goTo(test::Abramov);
    QSize client;
    QString caption;
    answerNextModal([&](QWidget* photo) {
        client = photo->size();
        caption = photo->windowTitle();
        photo->close();
    });
    window->showPhoto();
    EXPECT_EQ(client, QSize(640, 480));
    EXPECT_EQ(caption, "Абрамов Иван Петрович");
    EXPECT_TRUE(errors.isEmpty());
}

// Undecodable bytes give one error and leave no modal open.
TEST_F(MemberWindowTest, BytesThatAreNoPictureAreReportedAndOpenNoWindow) {
    data.db().execute("update member set photo = :P where id = 1", {{"P", QByteArray("не фотография")}});
    members().reopen();
    goTo(test::Abramov);
    window->showPhoto();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("Не удалось прочитать фотографию")) << errors.front().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Each answer checks the question's text before clicking. No keeps the photo; Yes sets it to NULL
// both stored and in the row.
TEST_F(MemberWindowTest, DeletingThePhotoAsksFirstAndOnlyYesRemovesIt) {
    data.db().execute("update member set photo = :P where id = 1", {{"P", samplePicture({8, 8}, "JPEG")}});
    members().reopen();
    goTo(test::Abramov);
    auto answer = [](QMessageBox::StandardButton button) {
        answerNextModal([button](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Удалить фотографию?");
            box->button(button)->click();
        });
    };
    const char* stored = "select count(*) from member where id = 1 and photo is not null";
    answer(QMessageBox::No);
    window->deletePhoto();
    EXPECT_EQ(data.stored(stored).toInt(), 1);
    answer(QMessageBox::Yes);
    window->deletePhoto();
    EXPECT_EQ(data.stored(stored).toInt(), 0);
    EXPECT_TRUE(members().isNull(members().currentRow(), "PHOTO"));
}

// Loading stores the file's bytes unchanged and posts at once, leaving the list in Browse with
// Есть in the column.
TEST_F(MemberWindowTest, ALoadedPhotoIsStoredAsTheFilesBytesAndWrittenAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("снимок.jpg");
    const QByteArray bytes = "не проверяется при загрузке";   // any bytes of the chosen file
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    goTo(test::Borisova);
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->loadPhoto();
    EXPECT_EQ(members().state(), Dataset::State::Browse);
    const QVariant stored = data.stored("select photo from member where id = 2");
    // The stored photo comes back as a BlobId, and its bytes are read through readBlob for
    // comparison.
    ASSERT_EQ(stored.userType(), qMetaTypeId<BlobId>());
    EXPECT_EQ(data.db().readBlob(stored.value<BlobId>()), bytes);
    const int photo = members().fieldIndex("PHOTO");
    EXPECT_EQ(window->personsGrid->sourceModel()->index(members().currentRow(), photo).data().toString(), "Есть");
}

// Volkov's son shares his father's «Фамилия И.О.»: chosen as a renter, the
// son is stored, not the first person of that name.
TEST_F(MemberWindowTest, ANamesakeChosenAsRenterIsStoredAsChosen) {
    // The son is inserted before a new window is built, so the list and the lookup include him.
    data.db().execute("insert into member (id, f, i, o, check_info) values (6, 'Волков', 'Олег', 'Ильич', 1)");
    window = openWindow();
    goTo(test::Abramov);
    window->fdsBoxOwner->setCurrentRow(window->fdsBoxOwner->locate("ID", 5));
    Dataset& renters = *window->fdsRenters;
    ASSERT_EQ(renters.rowCount(), 1);   // the father rents it already
    renters.append();
    // The choice is made by key 6, so the renter is kept by id rather than found again by the
    // shared name.
    ASSERT_TRUE(test::chooseInLookupCell(*window->rentersGrid, renters.currentRow(), "RentFIO", 6));
    renters.post();
    EXPECT_EQ(data.stored("select count(*) from renter where box_id = 5 and member_id = 6").toInt(), 1);
    EXPECT_EQ(renters.value("RentFIO").toString(), "Волков О.И.");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The ownership tab's update does not write the registration flag and the
// history, so the tab offers neither for editing (the boxes window does).
TEST_F(MemberWindowTest, TheOwnershipTabDoesNotTakeTheRegistrationOrTheHistory) {
    // Editing the history in its editor leaves HISTORY null. A click on the PROPERTY check box
    // leaves it 0 and the dataset in Browse.
    goTo(test::Abramov);
    DataGrid& grid = *window->ownedBoxesGrid;
    Dataset& boxes = *window->fdsBoxOwner;
    const int row = boxes.currentRow();
    ASSERT_GE(row, 0);
    auto cell = [&](const char* field) {
        return grid.sortModel()->mapFromSource(grid.sourceModel()->index(row, boxes.fieldIndex(field)));
    };
    QAbstractItemDelegate* delegate = grid.delegate();
    ASSERT_NE(delegate, nullptr);

    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid.view()->viewport(), option, cell("HISTORY")));
    ASSERT_NE(editor, nullptr);
    delegate->setEditorData(editor.get(), cell("HISTORY"));
    auto* memo = qobject_cast<QPlainTextEdit*>(editor.get());
    if (!memo) memo = editor->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    memo->setPlainText("куплен у соседа");
    delegate->setModelData(editor.get(), grid.view()->model(), cell("HISTORY"));
    EXPECT_TRUE(boxes.isNull(row, "HISTORY"));

    // A release at the middle of a 100×20 rect falls where the check box is drawn.
    option.rect = QRect(0, 0, 100, 20);   // the check box cell, clicked in its middle
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(50, 10), QPointF(50, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    delegate->editorEvent(&click, grid.view()->model(), option, cell("PROPERTY"));
    EXPECT_EQ(boxes.value(row, "PROPERTY").toInt(), 0);
    EXPECT_EQ(boxes.state(), Dataset::State::Browse);
}

// Inserts 300 extra persons, numbered from 101 by a cross join of rdb$relations, so the new window
// reads its list in parts.
TEST_F(MemberWindowTest, TheStatusLineSaysWhileTheListIsStillBeingRead) {
    data.db().execute("insert into member (id, f, check_info) select first 300 100 + row_number() over (), 'Житель', 1 "
                      "from rdb$relations a cross join rdb$relations b");
    window = openWindow();
    ASSERT_TRUE(members().isFetching());
    // While fetching continues, the status names the rows read so far, here the first 100.
    EXPECT_EQ(window->statusMessage(), "Список еще читается, прочитано строк: 100") << window->statusMessage().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !members().isFetching(); }, 10000));
    QCoreApplication::processEvents();
    // The four current persons plus the 300 inserted.
    EXPECT_EQ(members().rowCount(), 304);
    EXPECT_EQ(window->statusMessage(), QString());
}

// With an opener that always fails, the map command shows a message naming the URL. The opener is
// cleared right after the trigger.
TEST_F(MemberWindowTest, TheMapSaysSoWhenNoBrowserCanShowIt) {
    setDesktopOpener([](const QUrl&) { return false; });
    goTo(test::Abramov);
    QString told;
    answerNextModal([&told](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) told = box->text();
        modal->close();
    });
    window->browseMap->trigger();
    setDesktopOpener({});
    EXPECT_TRUE(told.startsWith("Не удалось открыть карту")) << told.toStdString();
    EXPECT_TRUE(told.contains(window->browseMap->url().toString())) << told.toStdString();
}
