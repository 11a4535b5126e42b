// Posting payments with and without the change journal, in the same run on
// the same demo database: 1,000 payments posted one by one through the
// persons window's payments list (an insert committed at once, the row and
// its person read again), the payment trigger of the journal switched off and
// on between the rounds. The rounds alternate, which goes first alternating
// too, five of each, and the median counts. Each round posts for a person of
// its own, so that no round finds more rows in the list than another. Beside
// the times, the pages written per post (what a forced write waits for),
// which load on the machine does not change. The database writes as the program's does (forced writes); a
// second set of rounds without forced writes shows the cost without the
// disk's flushes. At the end the journal's size per change from fbstat.
#include "database.h"
#include "dataset.h"
#include "payments.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tav;

namespace {

constexpr int posts = 1000;
constexpr int rounds = 5;

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30 * 60 * 1000) || tool.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), tool.readAllStandardError().constData());
        std::exit(1);
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The pages this connection has written so far. The monitoring tables show
// a transaction the moment it first reads them, so each reading is a
// transaction of its own.
qint64 pagesWritten(Database& db) {
    WriteTransaction fresh(db);
    const qint64 pages =
        db.selectValue(QStringLiteral("select s.MON$PAGE_WRITES from MON$ATTACHMENTS a join MON$IO_STATS s "
                                      "on s.MON$STAT_ID = a.MON$STAT_ID where a.MON$ATTACHMENT_ID = current_connection"))
            .toLongLong();
    fresh.commit();
    return pages;
}

struct Round {
    double milliseconds = 0;
    double pagesPerPost = 0;
};

// Posts `posts` payments of one person, each a second after the one before.
Round postPayments(Database& db, int payer, QDateTime& stamp) {
    Dataset person(db, QStringLiteral("fdsMember"));
    person.setStatements({.select = QStringLiteral("select ID from MEMBER where ID = :ID"),
                          .refresh = QStringLiteral("select ID from MEMBER where ID = :OLD_ID")});
    person.setParam(QStringLiteral("ID"), payer);
    person.open();
    Dataset kinds(db, QStringLiteral("kinds"));
    kinds.setStatements({.select = QStringLiteral("SELECT ID, NAME FROM PAYKIND")});
    kinds.open();
    std::unique_ptr<Dataset> payments(createPayments(db, &person, &kinds, nullptr));
    payments->open();
    const qint64 pagesBefore = pagesWritten(db);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < posts; ++i) {
        payments->append();
        stamp = stamp.addSecs(1);
        payments->setValue(QStringLiteral("STAMP"), stamp);
        payments->setValue(QStringLiteral("AMOUNT"), 1500.5 + i % 7);
        payments->setValue(QStringLiteral("DOC"), QStringLiteral("Взнос за %1 год").arg(2000 + i % 27));
        payments->post();
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return {elapsed, double(pagesWritten(db) - pagesBefore) / posts};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void compare(Database& db, int& payer, QDateTime& stamp, const char* title) {
    std::vector<double> without, with, pagesWithout, pagesWith;
    for (int r = 0; r < 2 * rounds; ++r) {
        const bool journal = r % 4 == 1 || r % 4 == 2;   // off, on, on, off, off, on, ...
        db.execute(journal ? QStringLiteral("alter trigger PAY_JOURNAL active")
                           : QStringLiteral("alter trigger PAY_JOURNAL inactive"));
        const Round round = postPayments(db, ++payer, stamp);
        (journal ? with : without).push_back(round.milliseconds);
        (journal ? pagesWith : pagesWithout).push_back(round.pagesPerPost);
    }
    const double a = median(without), b = median(with);
    std::printf("%s: %d posts without the journal %.0f ms (%.2f ms each, %.1f pages written), with it %.0f ms "
                "(%.2f ms each, %.1f pages written): x%.3f\n",
                title, posts, a, a / posts, median(pagesWithout), b, b / posts, median(pagesWith), b / a);
    std::fflush(stdout);
}

// What the journal's rows, blobs and index take, from fbstat's analysis.
void journalSize(const QString& file, qint64 changes, double textLength) {
    const QString stat = runTool(QStringLiteral("fbstat"), {QStringLiteral("-r"), QStringLiteral("-i"),
                                                            QStringLiteral("-t"), QStringLiteral("JOURNAL"), file});
    auto number = [&stat](const char* pattern) {
        qint64 sum = 0;
        QRegularExpressionMatchIterator it = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(stat);
        while (it.hasNext()) sum += it.next().captured(1).toLongLong();
        return sum;
    };
    const qint64 pageSize = 8192;
    const qint64 dataPages = number(R"(Data pages: (\d+))");
    const qint64 indexPages = number(R"(Leaf buckets: (\d+))") + number(R"(Depth: \d+, leaf buckets: (\d+))");
    const QRegularExpressionMatch record = QRegularExpression(R"(Average record length: ([\d.]+))").match(stat);
    std::printf("journal: %lld changes, %lld data pages and %lld index pages of %lld bytes: %.0f bytes per change; "
                "average record %s bytes (compressed), of which the changed values' text %.0f bytes\n",
                changes, dataPages, indexPages, pageSize, double((dataPages + indexPages) * pageSize) / double(changes),
                qPrintable(record.captured(1)), textLength);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("journal-bench-XXXXXX")));
    const QString file = dir.filePath(QStringLiteral("tav.fdb"));
    runTool(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tav-mkdb")),
            {QStringLiteral("--demo"), file});

    QDateTime stamp(QDate(2030, 1, 1), QTime(0, 0));
    int payer = 0;
    Database db;
    db.open({.database = file});
    compare(db, payer, stamp, "forced writes (as the program's database)");
    db.close();
    runTool(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), file});
    db.open({.database = file});
    compare(db, payer, stamp, "without forced writes");
    const QVariantList size = db.select(QStringLiteral("select count(*), avg(octet_length(CHANGES)) from JOURNAL")).value(0);
    db.close();
    journalSize(file, size.value(0).toLongLong(), size.value(1).toDouble());
    return 0;
}
