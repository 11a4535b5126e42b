/*
 * Checks the export of persons from the member list to the counterparty catalog of a loopback
 * OData service, and how Connection::connect gets, checks and keeps passwords. The fixture adds
 * person 6 without a patronymic and opens the member list. exportAll connects through the
 * fixture's keeper and runs exportCounterparties, recording the ID of each row its callback
 * reports. codes and bodyKeys read back what the service stored and what it was sent, so each test
 * can check both the catalog and the requests.
 */
#include "counterparties.h"

#include "accountingConnection.h"
#include "dataset.h"
#include "error.h"
#include "memberData.h"
#include "odataService.h"
#include "personsFixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::accounting;

namespace {

// A keyring that remembers what it was given, to see what the keeper keeps.
struct RecordingKeyring final : Keyring {
    // kept holds the current password per key id; stored records every password handed to store,
    // in order and with repeats, so a test can tell whether a rejected password was ever kept.
    std::map<QString, QString> kept;
    QStringList stored;
    // A key never stored, or one cleared since, yields nullopt.
    std::optional<QString> lookup(const CredentialKey& key) override {
        const auto found = kept.find(key.id());
        return found == kept.end() ? std::nullopt : std::optional(found->second);
    }
    bool store(const CredentialKey& key, const QString& password) override {
        kept[key.id()] = password;
        stored.append(password);
        return true;
    }
    // Clearing removes the password from kept only; stored keeps its history.
    void clear(const CredentialKey& key) override { kept.erase(key.id()); }
};

struct CounterpartiesTest : ::testing::Test {
    test::PersonsDatabase data;
    std::unique_ptr<Dataset> persons;
    test::ODataService service;
    // The keeper has no keyring. The fixture's service has no user, so it never asks for a login
    // and exportAll can pass an empty ask callback.
    PasswordKeeper keeper{nullptr};

    CounterpartiesTest() {
        // A current person without a patronymic.
        data.db().execute("insert into member (id, f, i, check_info) values (6, 'Егоров', 'Фёдор', 1)");
        // The list is opened here, so every test starts with all its rows.
        persons.reset(createMemberList(data.db(), nullptr));
        persons->open();
    }

    // Returns exportCounterparties' count. walked, when given, gets the ID of each row the
    // callback reports, in the order reported.
    int exportAll(test::ODataService& to, QList<int>* walked = nullptr) {
        const auto connection = Connection::connect(to.connectionString(), keeper, {});
        return exportCounterparties(*connection, *persons, [&](int row) {
            if (walked) walked->append(persons->value(row, "ID").toInt());
        });
    }
    QStringList codes() const {
        QStringList all;
        // Codes are sorted so comparisons do not depend on the order in which elements were
        // created.
        for (const QJsonObject& e : service.catalog) all.append(e.value("Code").toString());
        all.sort();
        return all;
    }
    // For each recorded request of the method, the body's keys joined by commas. QJsonObject
    // returns its keys sorted, so the order is fixed.
    QStringList bodyKeys(const char* method) const {
        QStringList keys;
        for (const auto& r : service.requests)
            if (r.method == method) keys.append(QStringList(r.body.keys()).join(','));
        return keys;
    }
};

} // namespace

TEST_F(CounterpartiesTest, CreatesNewElementsAndUpdatesExistingOnesWithTheirCodesAndNames) {
    // A prepared element with code ТАВ-2 and a tax number, to show how the export treats an
    // element that already exists.
    QJsonObject& borisova = service.add("ТАВ-2", "Старое имя", "Старое полное имя", "7700000000");
    const QString borisovaRef = borisova.value("Ref_Key").toString();
    QList<int> walked;
    // Five rows walked in list order but only four elements created, because ТАВ-2 is reused.
    EXPECT_EQ(exportAll(service, &walked), 5);
    EXPECT_EQ(walked, (QList<int>{test::Abramov, test::Borisova, test::Volkov, test::Dmitriev, 6}));
    EXPECT_EQ(codes(), (QStringList{"ТАВ-1", "ТАВ-2", "ТАВ-3", "ТАВ-5", "ТАВ-6"}));

    const QJsonObject abramov = *service.findByCode("ТАВ-1");
    EXPECT_EQ(abramov.value("Description").toString(), "Абрамов И. П.");
    EXPECT_EQ(abramov.value("НаименованиеПолное").toString(), "Абрамов Иван Петрович");
    // An existing element keeps its code and short name; its tax number is cleared.
    const QJsonObject updated = *service.findByCode("ТАВ-2");
    // Same Ref_Key: the prepared element was patched, not replaced.
    EXPECT_EQ(updated.value("Ref_Key").toString(), borisovaRef);
    EXPECT_EQ(updated.value("Description").toString(), "Старое имя");
    EXPECT_EQ(updated.value("НаименованиеПолное").toString(), "Борисова Анна Сергеевна");
    EXPECT_EQ(updated.value("ИНН").toString(), "");
    // No patronymic: the short name ends in a space and a dot, the full name in a space.
    const QJsonObject egorov = *service.findByCode("ТАВ-6");
    EXPECT_EQ(egorov.value("Description").toString(), "Егоров Ф. .");
    EXPECT_EQ(egorov.value("НаименованиеПолное").toString(), "Егоров Фёдор ");

    // What was sent: new elements without a tax number, the existing one without code and name.
    EXPECT_EQ(bodyKeys("POST"), QStringList(4, "Code,Description,НаименованиеПолное"));
    // One PATCH, for the prepared element only.
    EXPECT_EQ(bodyKeys("PATCH"), QStringList{"ИНН,НаименованиеПолное"});

    // A second run finds every element and creates none.
    service.requests.clear();
    EXPECT_EQ(exportAll(service), 5);
    EXPECT_EQ(service.catalog.size(), 5);
    EXPECT_TRUE(bodyKeys("POST").isEmpty());
    // Five PATCHes, one per element, since every code is now found.
    EXPECT_EQ(bodyKeys("PATCH").size(), 5);
    // The first run's short name survives the second run unchanged.
    EXPECT_EQ(service.findByCode("ТАВ-6")->value("Description").toString(), "Егоров Ф. .");
}

TEST_F(CounterpartiesTest, OnlyThePersonsTheFilterShowsAreExported) {
    // With the filter on, the list shows three rows, and only those three are exported.
    persons->setConditionEnabled("Члены кооператива", true);
    persons->applyConditions();
    ASSERT_EQ(persons->rowCount(), 3);
    EXPECT_EQ(exportAll(service), 3);
    EXPECT_EQ(codes(), (QStringList{"ТАВ-1", "ТАВ-2", "ТАВ-3"}));
}

TEST_F(CounterpartiesTest, ARefusalStopsAtThatPersonAndKeepsWhatWasStored) {
    // The service answers 500 to the POST for code ТАВ-3.
    service.refusedCode = "ТАВ-3";
    QList<int> walked;
    try {
        exportAll(service, &walked);
        FAIL() << "the refusal was not reported";
    } catch (const Error& e) {
        // The error text carries the method, the status and the service's own message.
        EXPECT_TRUE(e.text.contains("POST")) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("500")) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("Не удалось записать")) << e.text.toStdString();
    }
    // The callback reached Volkov, whose store failed, and no later person. The two elements
    // stored before the failure stay in the catalog.
    EXPECT_EQ(walked.last(), test::Volkov);
    EXPECT_EQ(codes(), (QStringList{"ТАВ-1", "ТАВ-2"}));
}

TEST_F(CounterpartiesTest, ConnectionStringsThatCannotBeUsedAreRefusedBeforeAnyRequest) {
    // The login and password are written into the URL itself.
    const QString withPassword = service.connectionString().replace("http://", "http://buh:secret@");
    // Empty text, text that is not a URL, a non-HTTP scheme and a URL with a password are each
    // refused with Error. No request reaches the service.
    for (const QString& text : {QString(), QString("не адрес"), QString("ftp://127.0.0.1/buh"), withPassword}) {
        EXPECT_THROW(Connection::connect(text, keeper, {}), Error) << text.toStdString();
    }
    EXPECT_TRUE(service.requests.isEmpty());
}

TEST_F(CounterpartiesTest, APasswordIsAskedUntilTakenThenKeptInTheKeyringAndNotAskedAgain) {
    test::ODataService guarded("buh", "secret");
    auto keyring = std::make_unique<RecordingKeyring>();
    RecordingKeyring& ring = *keyring;
    PasswordKeeper withKeyring(std::move(keyring));
    QList<bool> asked;
    // The first question (again false) gets a wrong password. The question after the refusal
    // (again true) gets the right one.
    const AskPassword ask = [&](const CredentialKey& key, bool again) -> std::optional<QString> {
        EXPECT_EQ(key.user, "buh");
        asked.append(again);
        return QString(again ? "secret" : "wrong");
    };
    {
        const auto connection = Connection::connect(guarded.connectionString(), withKeyring, ask);
        // The connection lives in this block only, so it is gone before the later connects.
        exportCounterparties(*connection, *persons);
    }
    EXPECT_EQ(asked, (QList<bool>{false, true}));
    // Only the accepted password reached the keyring.
    EXPECT_EQ(ring.stored, QStringList{"secret"});
    EXPECT_EQ(guarded.catalog.size(), 5);
    // The same run, and the next run with the keyring's password, ask nobody.
    Connection::connect(guarded.connectionString(), withKeyring, ask);
    auto nextRunsKeyring = std::make_unique<RecordingKeyring>();
    // A new keeper whose keyring already holds the last run's password, as the next run would find
    // it.
    nextRunsKeyring->kept = ring.kept;
    PasswordKeeper nextRun(std::move(nextRunsKeyring));
    Connection::connect(guarded.connectionString(), nextRun, ask);
    EXPECT_EQ(asked.size(), 2);

    // A cancelled question ends the command silently; a refused password is an error.
    PasswordKeeper fresh(nullptr);
    // A cancelled question ends in SilentAbort, not in Error.
    EXPECT_THROW(Connection::connect(guarded.connectionString(), fresh, [](const CredentialKey&, bool) {
        return std::optional<QString>();
    }), SilentAbort);
    int tries = 0;
    // Each answer is a different wrong password. After the third refusal, connect gives up with
    // Error.
    EXPECT_THROW(Connection::connect(guarded.connectionString(), fresh, [&](const CredentialKey&, bool) {
        return std::optional<QString>(QString("wrong-%1").arg(++tries));
    }), Error);
    EXPECT_EQ(tries, 3);
}

TEST_F(CounterpartiesTest, ACyrillicUserLogsInToTheService) {
    // The login is Cyrillic. connectionString percent-encodes it, and the service expects it UTF-8
    // encoded in the Basic header.
    test::ODataService guarded("Администратор", "пароль-1");
    const auto connection = Connection::connect(guarded.connectionString(), keeper, [](const CredentialKey& key, bool) {
        EXPECT_EQ(key.user, "Администратор");
        return std::optional<QString>("пароль-1");
    });
    EXPECT_EQ(exportCounterparties(*connection, *persons), 5);
    EXPECT_EQ(guarded.catalog.size(), 5);
}

TEST_F(CounterpartiesTest, WithoutAKeyringServiceThePasswordIsAskedOncePerRunAndHeldInMemory) {
    // The session bus address is unset so the desktop keyring has no bus to reach. It is restored
    // at the end only if it was set.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    test::ODataService guarded("buh", "secret");
    PasswordKeeper desktop(desktopKeyring());
    int asked = 0;
    const AskPassword ask = [&](const CredentialKey&, bool) {
        ++asked;
        return std::optional<QString>("secret");
    };
    Connection::connect(guarded.connectionString(), desktop, ask);
    Connection::connect(guarded.connectionString(), desktop, ask);
    // The second connect reuses the password the keeper held in memory from the first.
    EXPECT_EQ(asked, 1);
    if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}
