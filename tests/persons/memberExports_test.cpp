/*
 * Drives the contacts and accounting export commands of the persons window, using a temporary
 * settings file, a temporary contacts folder and a test OData service. Every message box is
 * answered through answerNextModal. The fixture's constructor points the contacts folder setting
 * at its temporary directory. The window itself is built later by open(), so a test can change
 * stored data or settings first. Errors are collected through the window's error handler and
 * counted by the tests. expectRestored checks that the cursor, progress bar and grid updates are
 * back to normal after each run.
 */
#include "member.h"

#include "accounting/odataService.h"
#include "dataGrid.h"
#include "dataset.h"
#include "personsFixture.h"
#include "photo/modalAnswer.h"
#include "programSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

// Notes the text of the next `count` message boxes and answers each with
// the button when it has one, else closes it.
void answerMessages(QStringList& seen, int count, QMessageBox::StandardButton answer = QMessageBox::NoButton) {
    // Each answer arms the next one before clicking, so a chain of count boxes is answered in
    // turn. The box text is recorded first. A widget that is not a message box is recorded with a
    // marker and closed.
    answerNextModal([&seen, count, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen.append(box ? box->text() : "(not a message box)");
        if (count > 1) answerMessages(seen, count - 1, answer);
        // With the default NoButton, or a button the box lacks, button() gives null and the box is
        // closed instead.
        if (QAbstractButton* button = box ? box->button(answer) : nullptr) return button->click();
        modal->close();
    });
}

struct MemberExportsTest : ::testing::Test {
    test::PersonsDatabase data;
    QTemporaryDir config;
    QTemporaryDir contacts;
    QStringList errors;
    QStringList messages;
    // Built by open(), not by the constructor, so that setup steps run before the window reads
    // anything.
    std::unique_ptr<TfrmMember> window;

    MemberExportsTest() {
        // Settings are opened on a file inside one temporary directory. The Папка value of
        // Контакты then points at the other directory, where cardCount looks for .vcf files.
        openSettings(config.filePath("tav.ini"));
        settings().writeText("Контакты", "Папка", contacts.path());
    }
    void open() {
        window = std::make_unique<TfrmMember>(data.db());
        // Closing must not delete the window, because the unique_ptr owns it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Errors are kept in a list so tests can count them and check their text.
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
    }
    Dataset& members() { return *window->fdsMember; }
    int rowOf(int person) { return members().locate("ID", person); }
    int cardCount() const { return QDir(contacts.path()).entryList({"*.vcf"}, QDir::Files).size(); }
    // Nothing of the export is left on the window.
    void expectRestored() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The window is never shown here, so the bar's visibility is judged relative to the
        // toolbar.
        EXPECT_FALSE(window->progressBar->isVisibleTo(window->toolBar));
        EXPECT_TRUE(window->personsGrid->updatesEnabled());
    }
};

} // namespace

TEST_F(MemberExportsTest, TheCommandsHangInTheContactsMenuOfTheMembersMenu) {
    open();
    QMenu* contactsMenu = nullptr;
    for (QAction* item : window->miMembers->actions())
        if (item->menu() && item->text() == "Контакты") contactsMenu = item->menu();
    ASSERT_TRUE(contactsMenu);
    QStringList captions;
    for (QAction* item : contactsMenu->actions()) captions.append(item->text());
    EXPECT_EQ(captions, (QStringList{"Удалить контакты из адресной книги...", "Выгрузить контакты в адресную книгу",
                                     "Экспортировать в 1С"}));
    EXPECT_EQ(window->aOutlookClear->objectName(), "aOutlookClear");
    EXPECT_EQ(window->aOutlookExport->objectName(), "aOutlookExport");
}

TEST_F(MemberExportsTest, ExportReplacesTheContactsAndSaysHowManyWentWhere) {
    open();
    // The export starts away from the first row, and the test expects the current row back at 0
    // afterwards.
    members().setCurrentRow(2);
    answerMessages(messages, 1);
    window->aOutlookExport->trigger();
    ASSERT_EQ(messages.size(), 1);   // no word of the contacts removed on the way
    // Four cards are expected, one per current person, and the message also names the contacts
    // folder in native separators.
    EXPECT_TRUE(messages[0].startsWith("Контакты выгружены: 4.")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(contacts.path()))) << messages[0].toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(cardCount(), 4);
    EXPECT_EQ(window->progressBar->maximum(), 4);
    EXPECT_EQ(window->progressBar->value(), 4);
    EXPECT_EQ(members().currentRow(), 0);
    expectRestored();

    // Exported again: the same four, not eight.
    answerMessages(messages, 1);
    // A second export is expected to replace the four cards, not add four more.
    window->aOutlookExport->trigger();
    EXPECT_EQ(cardCount(), 4);
}

TEST_F(MemberExportsTest, ClearingAsksFirstAndSaysHowManyWent) {
    open();
    answerMessages(messages, 1);
    window->aOutlookExport->trigger();
    ASSERT_EQ(cardCount(), 4);

    messages.clear();
    // Answering No to the question must leave all four cards in place.
    answerMessages(messages, 1, QMessageBox::No);
    window->aOutlookClear->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Удалить из адресной книги все контакты")) << messages[0].toStdString();
    EXPECT_EQ(cardCount(), 4);

    messages.clear();
    // Two boxes this time: the question answered Yes, then the summary with the count removed.
    answerMessages(messages, 2, QMessageBox::Yes);
    window->aOutlookClear->trigger();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("Удалено контактов: 4.")) << messages[1].toStdString();
    EXPECT_EQ(cardCount(), 0);
    expectRestored();
}

TEST_F(MemberExportsTest, AFailureIsShownStopsAtThatPersonAndLeavesTheWindowAsItWas) {
    // Person 3's photo is bytes that are not a picture, so the export is expected to fail there,
    // after the two persons before him.
    data.db().execute("update member set photo = :p where id = 3", {{"p", QByteArray("not a picture")}});
    open();
    // No answer is armed, since a failure must show only the error, never a message box.
    window->aOutlookExport->trigger();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("Фото")) << errors.first().toStdString();
    EXPECT_EQ(members().currentRow(), rowOf(test::Volkov));
    EXPECT_EQ(cardCount(), 2);   // Abramov and Borisova, before Volkov
    expectRestored();

    // A store that cannot be reached: the error, and no message (a message box would wait here for ever).
    settings().writeText("Контакты", "Хранилище", "Облако");
    window->aOutlookExport->trigger();
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.last().contains("Облако")) << errors.last().toStdString();
    expectRestored();
}

TEST_F(MemberExportsTest, AccountingExportWalksTheGridAndStopsAtARefusedPerson) {
    // The test service's catalog records what the export sends, and its connection string goes
    // into the База setting of 1С.
    test::ODataService service;
    settings().writeText("1С", "База", service.connectionString());
    open();
    answerMessages(messages, 1);
    window->aAccountingExport->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Персоны выгружены в справочник контрагентов 1С: 4.")) << messages[0].toStdString();
    EXPECT_EQ(service.catalog.size(), 4);
    // After a full run the current row ends on the grid's last row.
    EXPECT_EQ(members().currentRow(), members().rowCount() - 1);

    service.catalog.clear();
    // The service refuses the code ТАВ-3. The test expects the export to stop on Volkov with one
    // error, leaving the two persons before him in the catalog.
    service.refusedCode = "ТАВ-3";
    window->aAccountingExport->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(members().currentRow(), rowOf(test::Volkov));
    EXPECT_EQ(service.catalog.size(), 2);
}
