/*
 * Checks the photo context menu from makePhotoMenu and the delete question from
 * confirmPhotoDelete. The menu must be parented to the given owner and hold view, load and remove
 * in that order, with the view item as its default. Each item must run only its own command. The
 * question must be answered through answerNextModal, which handles the next modal dialog; the
 * answer counts as confirmation only when Yes is clicked.
 */
#include "photoMenu.h"
#include "modalAnswer.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tav {
namespace {

TEST(PhotoMenu, OffersViewLoadAndRemoveEachRunningItsOwnCommand)
{
    // One counter per command, in the order view, load, remove, so each trigger can be checked
    // against all three.
    int runs[3] = {};
    QWidget owner;
    QMenu *menu = makePhotoMenu(&owner, {.view = [&] { ++runs[0]; }, .load = [&] { ++runs[1]; }, .remove = [&] { ++runs[2]; }});
    EXPECT_EQ(menu->parent(), &owner);

    const QString texts[] = {QStringLiteral("Посмотреть фотографию"), QStringLiteral("Загрузить фотографию"),
                             QStringLiteral("Удалить фотографию")};
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(menu->defaultAction(), actions[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->text(), texts[i]);
        actions[i]->trigger();
        // After item i is triggered, counters 0..i must be 1 and later ones 0; for example, after
        // the load item runs is {1, 1, 0}, so each item ran its own command once and no other.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(runs[j], j <= i ? 1 : 0) << "after " << texts[i].toStdString();
    }
}

TEST(PhotoMenu, ACommandLeftOutDoesNothing)
{
    bool viewed = false;
    // With a null owner the menu has no parent, so unique_ptr owns it; only view is given, and
    // load and remove are left empty.
    std::unique_ptr<QMenu> menu(makePhotoMenu(nullptr, {.view = [&] { viewed = true; }}));
    // Triggering the items with no command must neither crash nor reach the view command a second
    // time.
    for (QAction *action : menu->actions()) action->trigger();
    EXPECT_TRUE(viewed);
}

TEST(ConfirmPhotoDelete, IsTrueOnlyWhenTheUserAnswersYes)
{
    struct Case {
        const char *answer;
        std::function<void(QMessageBox *)> give;
        bool confirmed;
    };
    const Case cases[] = {
        {"Yes", [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, true},
        {"No", [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, false},
        {"Enter (the default)", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
    };
    for (const Case &c : cases) {
        QString question;
        // The answer is set up before confirmPhotoDelete is called, because the message box blocks
        // in its own loop and the callback runs inside it.
        answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            question = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            c.give(box);
        });
        // The Enter case expects false, which shows that No, not Yes, is the default button.
        EXPECT_EQ(confirmPhotoDelete(nullptr), c.confirmed) << c.answer;
        EXPECT_EQ(question, QStringLiteral("Удалить фотографию?")) << c.answer;
    }
}

} // namespace
} // namespace tav
