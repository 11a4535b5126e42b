/*
 * Tests the settings store on files in a temporary folder. Opening creates a missing file and
 * folder but never overwrites an existing one. Numbers and flags are read only from integer text.
 * Each write saves the file at once and keeps what was edited in it by hand, and a write that
 * cannot be saved still changes what the store reads. The path tests fix how an executable's path
 * maps to its store file.
 */
#include "settingsStore.h"
#include "qtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav {
namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty text.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion marks the calling test failed and returns from this helper only, for example when
// the file's folder does not exist.
void writeFileText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class SettingsStoreTest : public testing::Test {
protected:
    QTemporaryDir folder;
    // The subfolder does not exist yet, so opening a store here must also create the folder.
    QString path = folder.filePath(QStringLiteral("Veltov/tav.ini"));
};

TEST_F(SettingsStoreTest, OpeningCreatesTheMissingFileAndFolder)
{
    SettingsStore store(path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(store.readText(QStringLiteral("1С"), QStringLiteral("База"), QStringLiteral("нет")),
              QStringLiteral("нет"));
}

TEST_F(SettingsStoreTest, NumbersAndFlagsFallBackToTheDefaultUnlessStoredAsNumbers)
{
    // The folder is made first because writeFileText cannot create it.
    QDir().mkpath(folder.filePath(QStringLiteral("Veltov")));
    writeFileText(path, "[S]\none=1\nzero=0\nfive=5\nminus=-3\nword=да\nempty=\nfraction=1.5\n");
    const SettingsStore store(path);

    struct Case {
        const char *name;
        int number;   // read with the default 42
        bool flagOn;  // read with the default on
        bool flagOff; // read with the default off
    };
    // Every value that is not an integer (a word, empty text, a fraction, a missing key) gives the
    // default for all three reads, while any nonzero integer, negative ones included, reads as on.
    const Case cases[] = {
        {"one", 1, true, true},       {"zero", 0, false, false},    {"five", 5, true, true},
        {"minus", -3, true, true},    {"word", 42, true, false},    {"empty", 42, true, false},
        {"fraction", 42, true, false}, {"missing", 42, true, false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.readInt(QStringLiteral("S"), name, 42), c.number);
        EXPECT_EQ(store.readFlag(QStringLiteral("S"), name, true), c.flagOn);
        EXPECT_EQ(store.readFlag(QStringLiteral("S"), name, false), c.flagOff);
    }
}

TEST_F(SettingsStoreTest, WritesAreSavedAtOnceInTheirTextForms)
{
    SettingsStore store(path);
    EXPECT_TRUE(store.writeFlag(QString(), QStringLiteral("Персоны"), true));
    EXPECT_TRUE(store.writeFlag(QStringLiteral("Окна"), QStringLiteral("Модуль"), false));
    EXPECT_TRUE(store.writeInt(QStringLiteral("Окна"), QStringLiteral("Число"), -15));
    EXPECT_TRUE(store.writeText(QStringLiteral("1С"), QStringLiteral("База"), QStringLiteral("Srvr=\"a\"")));

    // A key of the empty section is written before any section header, sections are parted by a
    // blank line, flags are stored as 1 and 0, and text is written as given, quotes included.
    EXPECT_EQ(QString::fromUtf8(fileText(path)),
              QStringLiteral("Персоны=1\n\n[Окна]\nМодуль=0\nЧисло=-15\n\n[1С]\nБаза=Srvr=\"a\"\n"));
    const SettingsStore reopened(path);
    EXPECT_EQ(reopened.readInt(QStringLiteral("Окна"), QStringLiteral("Число"), 0), -15);
    EXPECT_FALSE(reopened.readFlag(QStringLiteral("Окна"), QStringLiteral("Модуль"), true));
}

TEST_F(SettingsStoreTest, ErasingASectionLeavesTheOthers)
{
    SettingsStore store(path);
    store.writeInt(QStringLiteral("TfrmBoxDBGridEh6"), QStringLiteral("DBGridEh6.ID"), 1);
    store.writeInt(QStringLiteral("Сетки"), QStringLiteral("Плоские"), 0);

    // The erased section is gone from the open store, while a store reopened from the file still
    // finds the other section's value.
    EXPECT_TRUE(store.eraseSection(QStringLiteral("TfrmBoxDBGridEh6")));
    EXPECT_FALSE(store.read(QStringLiteral("TfrmBoxDBGridEh6"), QStringLiteral("DBGridEh6.ID")));
    EXPECT_EQ(SettingsStore(path).readInt(QStringLiteral("Сетки"), QStringLiteral("Плоские"), 1), 0);
}

TEST_F(SettingsStoreTest, AWriteKeepsWhatWasEditedByHandMeanwhile)
{
    SettingsStore store(path);
    store.writeFlag(QString(), QStringLiteral("Персоны"), true);
    // The file is changed behind the store's back; the next write must keep this added section
    // instead of saving only the store's earlier contents.
    writeFileText(path, fileText(path) + "[Сетки]\nПлоские=0\n");

    store.writeFlag(QString(), QStringLiteral("Боксы"), true);
    // Both this store and a fresh one must see the hand-edited key after the write.
    EXPECT_FALSE(store.readFlag(QStringLiteral("Сетки"), QStringLiteral("Плоские"), true));
    EXPECT_FALSE(SettingsStore(path).readFlag(QStringLiteral("Сетки"), QStringLiteral("Плоские"), true));
}

TEST_F(SettingsStoreTest, AWriteThatCannotBeSavedOnlyReportsFalse)
{
    // A plain file stands where the store's folder would be, so neither the folder nor the file
    // can be made.
    const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
    writeFileText(blocker, "a file where the store's folder should be");
    SettingsStore store(blocker + QStringLiteral("/tav.ini"));

    EXPECT_FALSE(store.writeFlag(QString(), QStringLiteral("Персоны"), true));
    // The failed write still holds in memory: the read gives the written on, not the default off.
    EXPECT_TRUE(store.readFlag(QString(), QStringLiteral("Персоны"), false));
}

TEST_F(SettingsStoreTest, AnExistingFileIsNeverReplacedOnOpening)
{
    QDir().mkpath(folder.filePath(QStringLiteral("Veltov")));
    writeFileText(path, "Персоны=1\n");
    // With only the write permission left, the store cannot read the file; opening must then give
    // defaults and leave the bytes unchanged.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // Root reads the file despite the permissions, so the test could not tell anything and is
    // skipped.
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the file stays readable (running as root)";

    SettingsStore store(path);
    EXPECT_FALSE(store.readFlag(QString(), QStringLiteral("Персоны"), false));
    // Read permission comes back first so that fileText can check the content.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(fileText(path), "Персоны=1\n");
}

TEST(SettingsStorePaths, EachExecutableNameHasItsOwnFile)
{
    const QString folder = QStringLiteral("/home/user/.config");
    // The store file takes the executable's base name, with a .exe suffix dropped, inside the
    // Veltov subfolder, while the main window store lies directly in the folder.
    EXPECT_EQ(programStorePath(folder, QStringLiteral("/opt/tav/bin/tav")),
              QStringLiteral("/home/user/.config/Veltov/tav.ini"));
    EXPECT_EQ(programStorePath(folder, QStringLiteral("/opt/tav/bin/tav-test")),
              QStringLiteral("/home/user/.config/Veltov/tav-test.ini"));
    EXPECT_EQ(programStorePath(folder, QStringLiteral("C:/tav/tav.exe")),
              QStringLiteral("/home/user/.config/Veltov/tav.ini"));
    EXPECT_EQ(mainWindowStorePath(folder), QStringLiteral("/home/user/.config/ТАВ.ini"));
}

} // namespace
} // namespace tav
