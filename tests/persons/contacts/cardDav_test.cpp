/*
 * Checks the export of persons as vCards to a CardDAV address book on a local Radicale server and
 * to a vCard folder. clearContacts removes the cards a store wrote earlier, found through the list
 * kept in the state directory. exportContacts writes one card per row the list shows. Cards that
 * other programs put, or changed on the server, are left alone. The fixture gives person 2 a photo
 * and opens the member list. Its helpers act as another client, building their own HttpClient over
 * the same keeper and ask callback.
 */
#include "cardDavStore.h"

#include "contactCard.h"
#include "dataset.h"
#include "error.h"
#include "memberData.h"
#include "otherParser.h"
#include "personContacts.h"
#include "personsFixture.h"
#include "photo/samplePicture.h"
#include "loopbackHttpServer.h"
#include "radicaleServer.h"
#include "vcardFolderStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::contacts;

namespace {

struct CardDavTest : ::testing::Test {
    test::PersonsDatabase data;
    test::RadicaleServer server;
    QTemporaryDir state;   // where the stores keep the list of the cards they wrote
    PasswordKeeper keeper{nullptr};
    int asked = 0;
    // Counts the questions and answers each with the server's password. A count of one after many
    // requests shows the keeper held on to it.
    AskPassword ask = [this](const CredentialKey& key, bool) {
        ++asked;
        EXPECT_EQ(key.user, test::RadicaleServer::user);
        return std::optional<QString>(test::RadicaleServer::password);
    };
    std::unique_ptr<Dataset> persons;

    CardDavTest() {
        data.db().execute("update member set photo = :p where id = 2", {{"p", samplePicture({40, 30}, "JPG")}});
        persons.reset(createMemberList(data.db(), nullptr));
        persons->open();
    }

    // The card files as the server keeps them on disk, sorted by name.
    QStringList stored() const { return QDir(server.storage()).entryList({"*.vcf"}, QDir::Files, QDir::Name); }

    // A person's card address: the file name made from the person's uid, resolved against the
    // address book.
    QUrl cardOf(int person) const { return server.addressBook().resolved(QUrl(cardFileName(personUid(person)))); }
    // What another address book does: reads a card, or writes one as it wants.
    QByteArray get(const QUrl& card) {
        HttpClient http("carddav", server.addressBook(), test::RadicaleServer::user, keeper, ask);
        return http.send("GET", card).body;
    }
    void put(const QUrl& card, const QByteArray& text) {
        HttpClient http("carddav", server.addressBook(), test::RadicaleServer::user, keeper, ask);
        const HttpReply reply = http.send("PUT", card, text, {{"Content-Type", "text/vcard; charset=utf-8"}});
        // 201 when the card is new, 204 when it replaces one.
        EXPECT_TRUE(reply.status == 201 || reply.status == 204) << reply.describe().toStdString();
    }

    // A card another program put into the address book.
    void putForeign(const QString& name, const QByteArray& categories) {
        HttpClient http("carddav", server.addressBook(), test::RadicaleServer::user, keeper, ask);
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + name.toUtf8() + "\r\nFN:Чужой\r\nCATEGORIES:" +
                                categories + "\r\nEND:VCARD\r\n";
        const HttpReply reply = http.send("PUT", server.addressBook().resolved(QUrl(name + ".vcf")), card,
                                          {{"Content-Type", "text/vcard; charset=utf-8"}});
        ASSERT_EQ(reply.status, 201) << reply.describe().toStdString();
    }
};

} // namespace

TEST_F(CardDavTest, TheAddressBookGetsThePersonsReplacesThemAndLosesOnlyThem) {
    // One foreign card shares the export's category ТАВ; the other does not.
    putForeign("friend", "ТАВ,Друзья");
    putForeign("work", "Работа");
    CardDavStore store(server.addressBook(), test::RadicaleServer::user, keeper, ask, state.path());
    // The store has written nothing yet, so nothing is removed, not even the foreign card in
    // category ТАВ.
    EXPECT_EQ(clearContacts(store), 0);
    EXPECT_EQ(exportContacts(store, *persons), 4);
    const QStringList first = stored();
    // Six files: the four persons and the two foreign cards.
    ASSERT_EQ(first.size(), 6) << server.output().toStdString();

    QStringList files;
    for (const QString& name : first) files.append(QDir(server.storage()).filePath(name));
    const QJsonArray cards = test::readWithOtherParser(files);
    ASSERT_EQ(cards.size(), 6);
    for (int id : {test::Abramov, test::Borisova, test::Volkov, test::Dmitriev})
        EXPECT_EQ(test::valueOf(test::cardWithUid(cards, personUid(id)), "categories").toArray(), QJsonArray{"ТАВ"}) << id;
    const QJsonObject photo = test::cardWithUid(cards, personUid(test::Borisova)).value("photo").toObject();
    EXPECT_TRUE(photo.value("jpeg").toBool());
    // The photo comes back as a JPEG with as many bytes as the picture stored.
    EXPECT_EQ(photo.value("bytes").toInt(), samplePicture({40, 30}, "JPG").size());

    // The export again: the same cards under the same names, nothing doubled.
    EXPECT_EQ(clearContacts(store), 4);
    EXPECT_EQ(exportContacts(store, *persons), 4);
    EXPECT_EQ(stored(), first);

    // Clearing leaves the other programs' cards, the one sharing the category too.
    EXPECT_EQ(clearContacts(store), 4);
    // The foreign card in category ТАВ is left, so removal goes by the cards written, not by
    // category.
    EXPECT_EQ(stored(), (QStringList{"friend.vcf", "work.vcf"}));
    EXPECT_EQ(asked, 1);
}

TEST_F(CardDavTest, AnAddressThatIsNoAddressBookIsRefused) {
    // ".." leads to the collection above the address book, which is not an address book; logOn
    // refuses it.
    CardDavStore principal(server.addressBook().resolved(QUrl("..")), test::RadicaleServer::user, keeper, ask, state.path());
    try {
        principal.logOn();
        FAIL() << "no address book there";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.contains("нет адресной книги")) << e.text.toStdString();
    }
}

// After an export another address book changes two cards on the server: one
// gets a category and a note, the other a note only. The next export (its
// removal first) leaves both as they are, and a card of a person's name that
// another client puts meanwhile is not overwritten either.
TEST_F(CardDavTest, CardsChangedOnTheServerSurviveTheNextExport) {
    CardDavStore store(server.addressBook(), test::RadicaleServer::user, keeper, ask, state.path());
    clearContacts(store);
    ASSERT_EQ(exportContacts(store, *persons), 4);
    // Another client adds a category and a note to Abramov's card, and a note only to Volkov's.
    QByteArray withFriends = get(cardOf(test::Abramov));
    ASSERT_TRUE(withFriends.contains("CATEGORIES:ТАВ\r\n")) << withFriends.toStdString();
    withFriends.replace("CATEGORIES:ТАВ\r\n", "CATEGORIES:ТАВ,Друзья\r\nNOTE:Сосед по даче\r\n");
    put(cardOf(test::Abramov), withFriends);
    QByteArray withNote = get(cardOf(test::Volkov));
    withNote.replace("END:VCARD", "NOTE:Звонить вечером\r\nEND:VCARD");
    put(cardOf(test::Volkov), withNote);
    // New phones for the persons, so a rewritten card would show 99-99-99.
    data.db().execute("update member set phone = '99-99-99' where id in (1, 2, 3, 5)");
    persons->reopen();
    const QByteArray theirs = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + personUid(test::Dmitriev).toUtf8() +
                              "\r\nFN:Другой клиент\r\nN:Другой;;;;\r\nEND:VCARD\r\n";

    QList<int> kept;
    clearContacts(store);
    const int made = exportContacts(store, *persons,
                                    {.starting = [&](int row) {
                                         if (persons->value(row, "ID").toInt() == test::Dmitriev)
                                             put(cardOf(test::Dmitriev), theirs);
                                     },
                                     .kept = [&](int row) { kept.append(persons->value(row, "ID").toInt()); }});
    // Only Borisova's card is written anew. The other three are reported as kept and keep their
    // server content.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(kept, (QList<int>{test::Abramov, test::Volkov, test::Dmitriev}));
    const QByteArray abramov = get(cardOf(test::Abramov));
    EXPECT_TRUE(abramov.contains("Друзья") && abramov.contains("Сосед по даче")) << abramov.toStdString();
    EXPECT_FALSE(abramov.contains("99-99-99"));
    EXPECT_TRUE(get(cardOf(test::Volkov)).contains("Звонить вечером"));
    EXPECT_TRUE(get(cardOf(test::Dmitriev)).contains("Другой клиент"));
    // Borisova's card, untouched by others, was removed and rewritten with the new phone.
    EXPECT_TRUE(get(cardOf(test::Borisova)).contains("99-99-99"));

    // Removal alone takes the one card the program wrote and nobody changed.
    EXPECT_EQ(clearContacts(store), 1);
    EXPECT_FALSE(stored().contains(cardFileName(personUid(test::Borisova))));
    // Abramov's, Volkov's and Dmitriev's cards remain.
    EXPECT_EQ(stored().size(), 3);
}

// An address book that lists a card at an absolute address of another
// server: the card is none of this address book's; nothing goes there, and
// no password, though that server asks for one.
TEST(CardDavHrefs, ACardListedOnAnotherOriginIsNeitherReadNorDeleted) {
    test::LoopbackHttpServer book;
    test::LoopbackHttpServer elsewhere(test::LoopbackHttpServer::Scheme::Http, QHostAddress("127.0.0.2"));
    elsewhere.requireLogin(test::RadicaleServer::user, test::RadicaleServer::password);
    const QByteArray card = "BEGIN:VCARD\nVERSION:3.0\nFN:x\nCATEGORIES:ТАВ\nEND:VCARD\n";
    // The listing shows the address book and one card whose href is absolute on the other server,
    // with category ТАВ.
    const QByteArray listing =
        "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
        "<d:response><d:href>/book/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:addressbook/>"
        "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
        "<d:response><d:href>" + elsewhere.origin().toUtf8() + "/book/card.vcf</d:href><d:propstat><d:prop>"
        "<d:getetag>\"1\"</d:getetag><d:getcontenttype>text/vcard</d:getcontenttype><c:address-data>" + card +
        "</c:address-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>";
    book.serve("/book/", test::HttpResponse{.status = 207, .body = listing, .contentType = "application/xml"});
    QTemporaryDir state;
    PasswordKeeper keeper(nullptr);
    CardDavStore store(QUrl(book.origin() + "/book/"), test::RadicaleServer::user, keeper,
                       [](const CredentialKey&, bool) { return std::optional<QString>(test::RadicaleServer::password); },
                       state.path());
    // The card on the other origin is neither removed nor contacted: that server records no
    // request, not even a login attempt.
    EXPECT_EQ(clearContacts(store), 0);
    EXPECT_TRUE(elsewhere.recorded().isEmpty());
}

// The demo cooperative under a filter, three of its persons with photos: the
// address book and a vCard folder get one card per person the filter shows,
// each read back with its photo, and a second export replaces them.
TEST(CardDavDemo, TheDemoPersonsUnderAFilterLandInTheAddressBookAndTheFolder) {
    test::TestDatabase demo(test::TestDatabase::Content::Demo);
    std::unique_ptr<Dataset> persons(createMemberList(demo.db(), nullptr));
    // The filter is set before opening. fetchRest loads every row, so rowCount is the full count.
    persons->setConditionEnabled("Владельцы подвалов", true);
    persons->open();
    persons->fetchRest();
    const int shown = persons->rowCount();
    ASSERT_GT(shown, 3);
    QList<int> withPhoto;
    // Three distinct rows get photos, since there are more than three rows. With four rows, they
    // would be rows 0, 2 and 3.
    for (int row : {0, shown / 2, shown - 1}) {
        withPhoto.append(persons->value(row, "ID").toInt());
        demo.db().execute("update member set photo = :p where id = :id",
                          {{"p", samplePicture({32, 24}, "JPG", Qt::darkGreen)}, {"id", withPhoto.last()}});
    }
    // Reopening picks up the new photos.
    persons->reopen();
    persons->fetchRest();

    test::RadicaleServer server;
    PasswordKeeper keeper(nullptr);
    QTemporaryDir state;
    CardDavStore book(server.addressBook(), test::RadicaleServer::user, keeper,
                      [](const CredentialKey&, bool) { return std::optional<QString>(test::RadicaleServer::password); },
                      state.path());
    QTemporaryDir folder;
    VCardFolderStore files(folder.path());
    for (ContactsStore* store : std::initializer_list<ContactsStore*>{&book, &files}) {
        // Two rounds per store: the second clears the first round's cards and writes them again.
        for (int round = 0; round < 2; ++round) {
            clearContacts(*store);
            EXPECT_EQ(exportContacts(*store, *persons), shown);
        }
    }
    QStringList onServer;
    for (const QString& name : QDir(server.storage()).entryList({"*.vcf"}, QDir::Files, QDir::Name))
        onServer.append(QDir(server.storage()).filePath(name));
    // The server keeps the cards as a strict reader takes them.
    for (const QJsonValue card : test::readWithStrictReader(onServer))
        EXPECT_EQ(card.toObject().value("warnings").toArray(), QJsonArray()) << card.toObject().value("file").toString().toStdString();
    for (const QJsonArray& cards : {test::readWithOtherParser(onServer), test::readFolderWithOtherParser(folder.path())}) {
        ASSERT_EQ(cards.size(), shown);
        int photos = 0;
        for (const QJsonValue card : cards) {
            const QJsonObject photo = card.toObject().value("photo").toObject();
            if (photo.isEmpty()) continue;
            ++photos;
            EXPECT_TRUE(photo.value("jpeg").toBool());
        }
        // Exactly the three persons given photos have one, each as a JPEG.
        EXPECT_EQ(photos, 3);
        for (int id : withPhoto) EXPECT_FALSE(test::cardWithUid(cards, personUid(id)).value("photo").isNull()) << id;
    }
}
