// Backups and restores of database files through the embedded engine's
// services: the restored copy holds what the database held at the backup's
// moment, and a restore over the working database touches it only once the
// restored copy has opened and been checked.
#include "databaseBackup.h"
#include "safeRestore.h"
#include "tableDigest.h"
#include "testDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tav;
using namespace tav::backup;
using tav::test::digestTables;
using tav::test::TestDatabase;

namespace {

// An unreadable file gives an empty array, which differs from the digest of any file that opens.
QByteArray fileSha1(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Truncate so a shorter content fully replaces a longer one left by an earlier case.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A small database with texts of every kind of quote and Cyrillic, and a binary blob.
const QStringList smallSchema{
    QStringLiteral("create table \"Касса\" (id integer primary key, name varchar(60), photo blob sub_type binary)"),
    QStringLiteral("insert into \"Касса\" values (1, 'Иванов \"Пётр\" ''Кассир''', x'00FF10')"),
    QStringLiteral("insert into \"Касса\" values (2, '«Правление» `x` ‘y’', null)")};

// The same connection settings pointed at another database file.
ConnectParams at(const ConnectParams& params, const QString& database) {
    ConnectParams moved = params;
    moved.database = database;
    return moved;
}

} // namespace

TEST(BackupRestore, TheRestoredDemoDatabaseHoldsTheSameRowsInEveryTable) {
    TestDatabase demo(TestDatabase::Content::Demo);
    const auto before = digestTables(demo.db());
    // Keeps a nearly empty demo database from letting the comparison pass trivially.
    ASSERT_GE(before.size(), 10);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("копия базы.fbk"));
    int progressCalls = 0;
    backupDatabase(demo.params(), file, [&](const BackupProgress&) { ++progressCalls; });
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("копия базы.fbk")})
        << "the backup is written under a temporary name, renamed when complete";

    const ConnectParams restored = at(demo.params(), dir.filePath(QStringLiteral("восстановленная база.fdb")));
    // The restore returns a row count per table, compared below with the original counts.
    const QMap<QString, qint64> reported = restoreDatabase(demo.params(), file, restored.database);
    Database copy;
    copy.open(restored);
    const auto after = digestTables(copy);
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString& table : before.keys()) {
        EXPECT_EQ(after.value(table).rows, before[table].rows) << table.toStdString();
        EXPECT_EQ(after.value(table).sha1, before[table].sha1) << table.toStdString();
        // The default of -1 makes any table the restore did not report fail.
        EXPECT_EQ(reported.value(table, -1), before[table].rows) << table.toStdString();
    }
}

TEST(BackupRestore, ARestoreNeverWritesOverAnExistingDatabase) {
    TestDatabase small(smallSchema);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("small.fbk"));
    backupDatabase(small.params(), file);
    small.db().close();
    // Taken after the connection closes, to prove the failed restore leaves the file's bytes
    // unchanged.
    const QByteArray working = fileSha1(small.params().database);
    EXPECT_THROW(restoreDatabase(small.params(), file, small.params().database), Error);
    EXPECT_EQ(fileSha1(small.params().database), working);
}

TEST(BackupRestore, ABackupIntoAMissingFolderFailsAndLeavesNoFile) {
    TestDatabase small(smallSchema);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("нет такой папки/small.fbk"));
    EXPECT_THROW(backupDatabase(small.params(), file), Error);
    // Nothing may be left in the folder, not even a partial or temporary file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Each statement of the writer adds one row to both tables at once, so any
// snapshot holds as many rows in one as in the other, numbered without a gap.
TEST(BackupRestore, ABackupTakenWhileAnotherConnectionWritesRestoresOneMoment) {
    TestDatabase pair({QStringLiteral("create table A (id integer primary key)"),
                       QStringLiteral("create table B (id integer primary key)")});
    // Shared with the writer thread: stop ends its loop, written is the last id whose statement
    // finished.
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        // The writer has a connection of its own, opened inside its thread.
        Database other;
        other.open(pair.params());
        while (!stop) {
            // Ids run 1, 2, 3, so after n statements each table has n rows and max(id) n.
            const int id = written + 1;
            other.execute(QStringLiteral("execute block as begin insert into A values (%1); "
                                         "insert into B values (%1); end").arg(id));
            written = id;
        }
    });
    while (written < 200) std::this_thread::yield();
    // The restored counts must lie between the rows written before the backup began and those
    // written when it ended.
    const int atStart = written;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pair.fbk"));
    backupDatabase(pair.params(), file);
    const int atEnd = written;
    stop = true;
    writer.join();

    const ConnectParams restored = at(pair.params(), dir.filePath(QStringLiteral("восстановленная база.fdb")));
    restoreDatabase(pair.params(), file, restored.database);
    Database copy;
    copy.open(restored);
    for (const QString& table : {QStringLiteral("A"), QStringLiteral("B")}) {
        const QVariantList counted = copy.select(QStringLiteral("select count(*), max(id) from ") + table).value(0);
        const int rows = counted.value(0).toInt();
        EXPECT_GE(rows, atStart) << table.toStdString();
        EXPECT_LE(rows, atEnd) << table.toStdString();
        // max(id) equal to the count means the ids have no gap.
        EXPECT_EQ(counted.value(1).toInt(), rows) << table.toStdString();
    }
    // Equal counts show both tables come from one moment.
    EXPECT_EQ(copy.selectValue(QStringLiteral("select count(*) from A")),
              copy.selectValue(QStringLiteral("select count(*) from B")));
}

TEST(SafeRestore, TheCheckedCopyTakesThePlaceOfTheWorkingFileWhichIsKeptAsBak) {
    TestDatabase small(smallSchema);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("small.fbk"));
    backupDatabase(small.params(), file);
    // A row added after the backup: the restored copy must lack it, the file kept as .bak must
    // have it.
    small.db().execute(QStringLiteral("insert into \"Касса\" (id, name) values (3, 'после копии')"));
    const auto later = digestTables(small.db());
    small.db().close();

    // restoreBeside restores next to the working file and reports both paths; swapIn then puts the
    // restored copy in the working file's place and returns where the old file went.
    const RestoredCopy copy = restoreBeside(small.params(), file);
    EXPECT_EQ(copy.working, small.params().database);
    EXPECT_EQ(swapIn(copy), small.params().database + QStringLiteral(".bak"));
    // The restored file was moved into place, not copied.
    EXPECT_FALSE(QFile::exists(copy.restored));

    Database working;
    working.open(small.params());
    // Only the two backed-up rows remain; id 3 came after the backup.
    EXPECT_EQ(working.selectValue(QStringLiteral("select list(id) from \"Касса\"")).toString(), QStringLiteral("1,2"));
    EXPECT_EQ(working.selectValue(QStringLiteral("select name from \"Касса\" where id = 1")).toString(),
              QStringLiteral("Иванов \"Пётр\" 'Кассир'"));
    Database kept;
    kept.open(at(small.params(), copy.working + QStringLiteral(".bak")));
    // The .bak holds exactly what the working database held just before the swap.
    EXPECT_EQ(digestTables(kept), later);
}

// The restore reports no data at all for an empty table; the check of the
// restored copy takes such a table for empty, not for missing.
TEST(SafeRestore, ADatabaseWithAnEmptyTableRestoresAndPassesItsCheck) {
    QStringList schema = smallSchema;
    schema.append(QStringLiteral("create table \"Пустая\" (id integer)"));
    TestDatabase small(schema);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("small.fbk"));
    backupDatabase(small.params(), file);
    const RestoredCopy copy = restoreBeside(small.params(), file);
    Database restored;
    restored.open(at(small.params(), copy.restored));
    // The restored copy matches its source table for table, the empty table included.
    EXPECT_EQ(digestTables(restored), digestTables(small.db()));
}

TEST(SafeRestore, ADamagedBackupLeavesTheWorkingDatabaseUntouched) {
    TestDatabase small(smallSchema);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.fbk"));
    backupDatabase(small.params(), good);
    QFile read(good);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray whole = read.readAll();
    small.db().close();
    // Digest of the working file after close, compared after every damaged case.
    const QByteArray working = fileSha1(small.params().database);

    const struct {
        const char* what;
        QByteArray bytes;
        // Only the last case leaves the file absent.
        bool present = true;
    } cases[] = {
        {"cut after its header", whole.left(40)},
        {"cut in the middle", whole.left(whole.size() / 2)},
        {"empty", QByteArray()},
        {"not a backup at all", QByteArray("create table X (id integer);\n").repeated(50)},
        {"not there", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString damaged = dir.filePath(QStringLiteral("damaged.fbk"));
        // Removed first, so the case without a file really has none.
        QFile::remove(damaged);
        if (c.present) writeFile(damaged, c.bytes);
        EXPECT_THROW(restoreBeside(small.params(), damaged), Error);
        EXPECT_EQ(fileSha1(small.params().database), working);
        // A failed restore leaves neither a restored copy nor a .bak beside the working database.
        EXPECT_FALSE(QFile::exists(small.params().database + QStringLiteral(".restored")));
        EXPECT_FALSE(QFile::exists(small.params().database + QStringLiteral(".bak")));
    }
}

TEST(SafeRestore, ACopyThatDoesNotHoldWhatTheRestoreReportedIsRefused) {
    TestDatabase small(smallSchema);
    QMap<QString, qint64> reported{{QStringLiteral("Касса"), 2}};
    // Two rows reported match the table's two rows, so the check passes.
    EXPECT_NO_THROW(checkRestored(small.params(), reported));
    reported[QStringLiteral("Касса")] = 3;
    // One row more than the table holds is refused.
    EXPECT_THROW(checkRestored(small.params(), reported), Error);
    reported[QStringLiteral("Касса")] = 2;
    reported[QStringLiteral("ДРУГАЯ")] = 0;
    // A reported table the database lacks is refused, even with zero rows.
    EXPECT_THROW(checkRestored(small.params(), reported), Error);
}
