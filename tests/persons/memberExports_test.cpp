#include "member.h"

#include "accounting/odataService.h"
#include "dataGrid.h"
#include "dataset.h"
#include "personsFixture.h"
#include "photo/modalAnswer.h"
#include "programSettings.h"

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

// Notes the text of the next `count` message boxes and closes each.
void answerMessages(QStringList& seen, int count) {
    answerNextModal([&seen, count](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.append(box->text());
        else seen.append("(not a message box)");
        if (count > 1) answerMessages(seen, count - 1);
        modal->close();
    });
}

struct MemberExportsTest : ::testing::Test {
    test::PersonsDatabase data;
    QTemporaryDir config;
    QTemporaryDir contacts;
    QStringList errors;
    QStringList messages;
    std::unique_ptr<TfrmMember> window;

    MemberExportsTest() {
        openSettings(config.filePath("tav.ini"));
        settings().writeText("Контакты", "Папка", contacts.path());
    }
    void open() {
        window = std::make_unique<TfrmMember>(data.db());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setErrorHandler([this](const QString& text) { errors.append(text); });
    }
    Dataset& members() { return *window->fdsMember; }
    int rowOf(int person) { return members().locate("ID", person); }
    int cardCount() const { return QDir(contacts.path()).entryList({"*.vcf"}, QDir::Files).size(); }
    // Nothing of the export is left on the window.
    void expectRestored() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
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
    EXPECT_EQ(captions, (QStringList{"Очистить контакты", "Экспорт контактов в Outlook", "Экспортировать в 1С"}));
    EXPECT_EQ(window->aOutlookClear->objectName(), "aOutlookClear");
    EXPECT_EQ(window->aOutlookExport->objectName(), "aOutlookExport");
}

TEST_F(MemberExportsTest, ExportClearsThenExportsWithBothMessagesAndReturnsToTheFirstPerson) {
    open();
    members().setCurrentRow(2);
    answerMessages(messages, 2);
    window->aOutlookExport->trigger();
    EXPECT_EQ(messages, (QStringList{"Контакты удалены", "Контакты экспортированы"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(cardCount(), 4);
    EXPECT_EQ(window->progressBar->maximum(), 4);
    EXPECT_EQ(window->progressBar->value(), 4);
    EXPECT_EQ(members().currentRow(), 0);
    expectRestored();

    answerMessages(messages, 1);
    window->aOutlookClear->trigger();
    EXPECT_EQ(messages.last(), "Контакты удалены");
    EXPECT_EQ(cardCount(), 0);
}

TEST_F(MemberExportsTest, AFailureIsShownStopsAtThatPersonAndLeavesTheWindowAsItWas) {
    data.db().execute("update member set photo = :p where id = 3", {{"p", QByteArray("not a picture")}});
    open();
    answerMessages(messages, 1);
    window->aOutlookExport->trigger();
    EXPECT_EQ(messages, QStringList{"Контакты удалены"});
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
    test::ODataService service;
    settings().writeText("1С", "База", service.connectionString());
    open();
    window->aAccountingExport->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(service.catalog.size(), 4);
    EXPECT_EQ(members().currentRow(), members().rowCount() - 1);

    service.catalog.clear();
    service.refusedCode = "ТАВ-3";
    window->aAccountingExport->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(members().currentRow(), rowOf(test::Volkov));
    EXPECT_EQ(service.catalog.size(), 2);
}
