// The exports' settings dialog: it shows what the settings file holds,
// stores what the user chose, and keeps passwords out of the file.
#include "exportSettings.h"

#include "settingsStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;

namespace {

struct ExportSettingsTest : ::testing::Test {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("tav.ini")};
};

} // namespace

TEST_F(ExportSettingsTest, ShowsTheStoredValuesAndStoresTheChosenOnes) {
    store.writeText("Контакты", "Хранилище", "CardDAV");
    store.writeText("Контакты", "Адрес", "https://dav.example.org/книга/");
    store.writeText("1С", "База", "https://buh@buh.example.org/base/odata/standard.odata");
    ExportSettingsDialog dialog(store);
    EXPECT_EQ(dialog.contactsKind()->currentData().toString(), "CardDAV");
    EXPECT_EQ(dialog.contactsAddress()->text(), "https://dav.example.org/книга/");
    EXPECT_FALSE(dialog.contactsFolder()->isEnabled());
    EXPECT_EQ(dialog.accountingBase()->text(), "https://buh@buh.example.org/base/odata/standard.odata");

    dialog.contactsKind()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.contactsFolder()->isEnabled());
    EXPECT_FALSE(dialog.contactsAddress()->isEnabled());
    dialog.contactsFolder()->setText(" " + dir.filePath("визитки") + " ");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    SettingsStore reread(dir.filePath("tav.ini"));
    EXPECT_EQ(reread.readText("Контакты", "Хранилище"), "Папка");
    EXPECT_EQ(reread.readText("Контакты", "Папка"), dir.filePath("визитки"));
    EXPECT_EQ(reread.readText("1С", "База"), "https://buh@buh.example.org/base/odata/standard.odata");
}

TEST_F(ExportSettingsTest, RefusesAPasswordInAnAddressAndACardDavBookWithoutOne) {
    struct Case {
        const char* kind;
        const char* address;
        const char* base;
        bool refused;
    };
    const Case cases[] = {
        {"CardDAV", "", "", true},
        {"CardDAV", "https://anna:secret@dav.example.org/", "", true},
        {"Папка", "", "https://buh:пароль@buh.example.org/odata", true},
        {"CardDAV", "https://anna@dav.example.org/", "https://buh@buh.example.org/odata", false},
    };
    for (const Case& c : cases) {
        ExportSettingsDialog dialog(store);
        dialog.contactsKind()->setCurrentIndex(dialog.contactsKind()->findData(QString::fromUtf8(c.kind)));
        dialog.contactsAddress()->setText(QString::fromUtf8(c.address));
        dialog.accountingBase()->setText(QString::fromUtf8(c.base));
        dialog.accept();
        EXPECT_EQ(!dialog.refusal().isEmpty(), c.refused) << c.address << c.base;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.refused) << c.address << c.base;
    }
    EXPECT_FALSE(SettingsStore(dir.filePath("tav.ini")).readText("1С", "База").contains("пароль"));
}
