// The folder of backups made on exit: named by their moment, the newest kept.
#include "backupFolder.h"
#include "testDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tav;
using namespace tav::backup;

namespace {

// Creates an empty file; a failed assertion returns only from this helper, so the calling test
// goes on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(BackupFolder, BackupsBeyondTheNewestKeptAreRemovedAndOtherFilesLeftAlone) {
    tav::test::TestDatabase small({QStringLiteral("create table T (id integer)")});
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("резервные копии/tav"));
    // Two backups are kept, in a folder that does not exist yet and whose name has Cyrillic
    // letters and a space.
    const BackupFolder settings{.onExit = true, .folder = folder, .keep = 2};
    const QDateTime first(QDate(2026, 12, 31), QTime(23, 59, 58));
    QStringList made;
    // Three backups a second apart: 23:59:58 and 23:59:59 of one year, 00:00:00 of the next.
    for (int i = 0; i < 3; ++i) made.append(backupIntoFolder(small.params(), settings, first.addSecs(i)));
    for (const char* foreign : {"notes.txt", "tav-2020-01-01-000000.fbk.part-77", "tav-old.fbk"})
        touch(QDir(folder).filePath(QString::fromLatin1(foreign)));
    // The name is "tav-", the moment as year-month-day-hourminutesecond, then ".fbk".
    EXPECT_EQ(made.first(), QDir(folder).filePath(QStringLiteral("tav-2026-12-31-235958.fbk")));

    // A year's turn sorts by the name as by the moment.
    backupIntoFolder(small.params(), settings, QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5)));
    // With keep 2 only the two newest backups stay; files not named exactly like a backup stay
    // untouched.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("notes.txt"), QStringLiteral("tav-2020-01-01-000000.fbk.part-77"),
                           QStringLiteral("tav-2027-01-01-000000.fbk"), QStringLiteral("tav-2027-01-01-000005.fbk"),
                           QStringLiteral("tav-old.fbk")}));
}

TEST(BackupFolder, PruningKeepsAtLeastOne) {
    QTemporaryDir dir;
    for (const char* name : {"tav-2026-01-01-000000.fbk", "tav-2026-01-02-000000.fbk"})
        touch(dir.filePath(QString::fromLatin1(name)));
    // Zero and negative counts still keep one, the newest; keep 1 then leaves the folder as it is.
    for (const int keep : {0, -3, 1}) {
        pruneBackups(dir.path(), keep);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tav-2026-01-02-000000.fbk")});
    }
}
