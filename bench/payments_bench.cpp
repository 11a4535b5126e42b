// Payments posted for one person through the persons window's own datasets
// (the persons list and its payments tab), for a person with 100 and one with
// 5,000 payments, in a fresh database beside the benchmark: posts per second
// of each and their ratio, which stays near 1 when nothing a post does grows
// with the person's payments. Each statement a post runs is also timed alone
// for both persons, to show which one grows.
#include "database.h"
#include "dataset.h"
#include "memberData.h"
#include "payments.h"
#include "transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace tav;

namespace {

constexpr int postsPerRound = 100;
constexpr int rounds = 5;
const QDateTime firstStamp(QDate(2020, 1, 10), QTime(10, 0));
const QDateTime postedFrom(QDate(2030, 1, 1), QTime(9, 0));   // later than every seeded payment

struct Person {
    int id;
    int payments;
};
const Person persons[] = {{1, 100}, {2, 5000}};

QString freshDatabase() {
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("tav-payments-bench-%1.fdb")
                                                             .arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QDir(binDir).filePath(QStringLiteral("tav-mkdb")), {file});
    if (!tool.waitForFinished(5 * 60 * 1000) || tool.exitCode() != 0) {
        std::fprintf(stderr, "tav-mkdb failed\n");
        std::exit(1);
    }
    return file;
}

// Dues charged and paid and an electricity reading a month, in turns, on the person's own box.
void seed(Database& db, const Person& person) {
    WriteTransaction transaction(db);
    db.execute(QStringLiteral("insert into MEMBER (ID, F, I, CHECK_INFO) values (:ID, :F, 'Иван', 1)"),
               {{"ID", person.id}, {"F", QStringLiteral("Платежов-%1").arg(person.payments)}});
    db.execute(QStringLiteral("insert into BOX (ID, OWNER_ID) values (:ID, :ID)"), {{"ID", person.id}});
    const std::unique_ptr<Statement> insert = db.prepare(QStringLiteral(
        "insert into PAY (MEMBER_ID, STAMP, AMOUNT, KIND, BOX_ID, COUNTER) values (:M, :S, :A, :K, :M, :C)"));
    int counter = 1000;
    for (int i = 0; i < person.payments; ++i) {
        const bool reading = i % 3 == 2;
        counter += reading ? 150 : 0;
        insert->setParams({{"M", person.id},
                           {"S", firstStamp.addSecs(qint64(i) * 3600)},
                           {"A", reading ? 150 * 5.47 : (i % 3 ? 5556.0 : -5556.0)},
                           {"K", reading ? 2 : 1},
                           {"C", reading ? QVariant(counter) : QVariant()}});
        insert->execute();
    }
    transaction.commit();
}

// The persons list and the payments tab as the window makes them, standing on the person.
struct PersonsDatasets {
    std::unique_ptr<Dataset> kinds, members, payments;
    PersonsDatasets(Database& db, int person) {
        kinds.reset(createPaykindList(db, nullptr));
        members.reset(createMemberList(db, nullptr));
        payments.reset(createPayments(db, members.get(), kinds.get(), nullptr));
        kinds->open();
        members->open();
        members->fetchRest();
        members->setCurrentRow(members->locate(QStringLiteral("ID"), person));
        payments->followMasterNow();
    }
};

// One payment as a user types it in the tab: a new row, kind, amount, and a
// meter reading every other time; its time stamp `n` minutes after postedFrom.
void postOne(Dataset& payments, int n, int counter) {
    payments.insert();
    payments.setValue(QStringLiteral("STAMP"), postedFrom.addSecs(qint64(n) * 60));
    const bool reading = n % 2;
    payments.setValue(QStringLiteral("KIND"), reading ? 2 : 1);
    payments.setValue(QStringLiteral("AMOUNT"), reading ? 300.0 : 2000.0);
    if (reading) payments.setValue(QStringLiteral("COUNTER"), counter);
    payments.post();
}

void removePosted(Database& db, int person) {
    db.execute(QStringLiteral("delete from PAY where MEMBER_ID = :M and STAMP >= :S"),
               {{"M", person}, {"S", postedFrom}});
}

// Pages the attachment has fetched so far: a count of the database's work
// that the load of the machine does not blur.
qint64 pageFetches(Database& db) {
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    const unsigned char item = isc_info_fetches;
    unsigned char answer[32] = {};
    db.attachment()->getInfo(&status, 1, &item, sizeof answer, answer);
    status.dispose();
    if (answer[0] != isc_info_fetches) return -1;
    const int length = answer[1] | answer[2] << 8;
    qint64 value = 0;
    for (int i = length - 1; i >= 0; --i) value = value << 8 | answer[3 + i];
    return value;
}

// Milliseconds a post takes, best round of `rounds`; the posted payments are
// removed after each round, so every round starts from the same person.
double bestPost(Database& db, const Person& person, double* fetchesPerPost = nullptr) {
    double best = 1e12;
    for (int round = 0; round < rounds; ++round) {
        PersonsDatasets d(db, person.id);
        QElapsedTimer clock;
        clock.start();
        const qint64 fetchesBefore = pageFetches(db);
        for (int n = 0; n < postsPerRound; ++n) postOne(*d.payments, n, 1'000'000 + n * 10);
        if (fetchesPerPost) *fetchesPerPost = double(pageFetches(db) - fetchesBefore) / postsPerRound;
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6 / postsPerRound);
        d.payments->close();
        removePosted(db, person.id);
    }
    return best;
}

// A statement's cost, each of `repeats` runs: milliseconds (the best of
// three rounds) and the pages it fetches.
struct Cost {
    double ms = 1e12;
    double fetches = 0;
};
constexpr int repeats = 50;

Cost costOf(Database& db, const std::function<void()>& runRepeats) {
    Cost cost;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const qint64 before = pageFetches(db);
        runRepeats();
        cost.fetches = double(pageFetches(db) - before) / repeats;
        cost.ms = std::min(cost.ms, double(clock.nsecsElapsed()) / 1e6 / repeats);
    }
    return cost;
}

// The statements a post of an electricity reading runs, each alone for the person.
struct StatementTimes {
    Cost insert, paymentRefresh, personRefresh, paymentsReread;
};

StatementTimes timeStatements(Database& db, const Person& person) {
    PersonsDatasets d(db, person.id);
    const Dataset::Statements& pay = d.payments->statements();
    const Dataset::Statements& member = d.members->statements();
    const QDateTime latest = firstStamp.addSecs(qint64(person.payments - 1) * 3600);
    auto runSelect = [&db](const QString& sql, const QVariantMap& params) {
        const std::unique_ptr<Statement> s = db.prepare(sql);
        for (int i = 0; i < repeats; ++i) {
            s->setParams(params);
            s->fetchAll();
        }
    };
    StatementTimes t{};
    t.insert = costOf(db, [&] {
        const std::unique_ptr<Statement> s = db.prepare(pay.insert);
        WriteTransaction transaction(db);   // rolled back: the person stays as seeded
        for (int i = 0; i < repeats; ++i) {
            s->setParams({{"MEMBER_ID", person.id},
                          {"STAMP", postedFrom.addSecs(i * 60)},
                          {"AMOUNT", 300.0},
                          {"KIND", 2},
                          {"BOX_ID", person.id},
                          {"COUNTER", 2'000'000 + i}});
            s->execute();
        }
    });
    t.paymentRefresh = costOf(db, [&] { runSelect(pay.refresh, {{"OLD_MEMBER_ID", person.id}, {"OLD_STAMP", latest}}); });
    t.personRefresh = costOf(db, [&] { runSelect(member.refresh, {{"OLD_ID", person.id}}); });
    t.paymentsReread = costOf(db, [&] { runSelect(pay.select, {{"MAS_ID", person.id}}); });
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString file = freshDatabase();
    {
        Database db;
        db.open({.database = file});
        for (const Person& person : persons) seed(db, person);
        bestPost(db, persons[0]);   // warms the cache and prepares the statements

        double post[2], fetches[2];
        for (int i = 0; i < 2; ++i) post[i] = bestPost(db, persons[i], &fetches[i]);
        for (int i = 0; i < 2; ++i)
            std::printf("person with %d payments: %.2f ms a post, %.0f posts a second, %.0f page fetches a post\n",
                        persons[i].payments, post[i], 1000 / post[i], fetches[i]);
        std::printf("ratio (5,000 against 100): %.2f in time, %.2f in page fetches\n", post[1] / post[0],
                    fetches[1] / fetches[0]);

        std::printf("each statement of a post alone (100 payments / 5,000 payments):\n");
        const StatementTimes small = timeStatements(db, persons[0]), large = timeStatements(db, persons[1]);
        auto line = [](const char* what, const Cost& a, const Cost& b) {
            std::printf("  %-26s %8.3f / %8.3f ms %8.0f / %8.0f page fetches\n", what, a.ms, b.ms, a.fetches, b.fetches);
        };
        line("insert with its triggers", small.insert, large.insert);
        line("payment read back", small.paymentRefresh, large.paymentRefresh);
        line("person read back", small.personRefresh, large.personRefresh);
        line("payments list read again", small.paymentsReread, large.paymentsReread);
        db.close();
    }
    QFile::remove(file);
    return 0;
}
