#include "cardDavStore.h"

#include "contactCard.h"
#include "dataset.h"
#include "error.h"
#include "memberData.h"
#include "otherParser.h"
#include "personContacts.h"
#include "personsFixture.h"
#include "photo/samplePicture.h"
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
    PasswordKeeper keeper{nullptr};
    int asked = 0;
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

    QStringList stored() const { return QDir(server.storage()).entryList({"*.vcf"}, QDir::Files, QDir::Name); }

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
    putForeign("friend", "ТАВ,Друзья");
    putForeign("work", "Работа");
    CardDavStore store(server.addressBook(), test::RadicaleServer::user, keeper, ask);
    EXPECT_EQ(clearContacts(store), 0);
    EXPECT_EQ(exportContacts(store, *persons), 4);
    const QStringList first = stored();
    ASSERT_EQ(first.size(), 6) << server.output().toStdString();

    QStringList files;
    for (const QString& name : first) files.append(QDir(server.storage()).filePath(name));
    const QJsonArray cards = test::readWithOtherParser(files);
    ASSERT_EQ(cards.size(), 6);
    for (int id : {test::Abramov, test::Borisova, test::Volkov, test::Dmitriev})
        EXPECT_EQ(test::valueOf(test::cardWithUid(cards, personUid(id)), "categories").toArray(), QJsonArray{"ТАВ"}) << id;
    const QJsonObject photo = test::cardWithUid(cards, personUid(test::Borisova)).value("photo").toObject();
    EXPECT_TRUE(photo.value("jpeg").toBool());
    EXPECT_EQ(photo.value("bytes").toInt(), samplePicture({40, 30}, "JPG").size());

    // The export again: the same cards under the same names, nothing doubled.
    EXPECT_EQ(clearContacts(store), 4);
    EXPECT_EQ(exportContacts(store, *persons), 4);
    EXPECT_EQ(stored(), first);

    // Clearing leaves the other programs' cards, the one sharing the category too.
    EXPECT_EQ(clearContacts(store), 4);
    EXPECT_EQ(stored(), (QStringList{"friend.vcf", "work.vcf"}));
    EXPECT_EQ(asked, 1);
}

TEST_F(CardDavTest, AnAddressThatIsNoAddressBookIsRefused) {
    CardDavStore principal(server.addressBook().resolved(QUrl("..")), test::RadicaleServer::user, keeper, ask);
    try {
        principal.logOn();
        FAIL() << "no address book there";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text.contains("нет адресной книги")) << e.text.toStdString();
    }
}

// The demo cooperative under a filter, three of its persons with photos: the
// address book and a vCard folder get one card per person the filter shows,
// each read back with its photo, and a second export replaces them.
TEST(CardDavDemo, TheDemoPersonsUnderAFilterLandInTheAddressBookAndTheFolder) {
    test::TestDatabase demo(test::TestDatabase::Content::Demo);
    std::unique_ptr<Dataset> persons(createMemberList(demo.db(), nullptr));
    persons->setConditionEnabled("Владельцы подвалов", true);
    persons->open();
    persons->fetchRest();
    const int shown = persons->rowCount();
    ASSERT_GT(shown, 3);
    QList<int> withPhoto;
    for (int row : {0, shown / 2, shown - 1}) {
        withPhoto.append(persons->value(row, "ID").toInt());
        demo.db().execute("update member set photo = :p where id = :id",
                          {{"p", samplePicture({32, 24}, "JPG", Qt::darkGreen)}, {"id", withPhoto.last()}});
    }
    persons->reopen();
    persons->fetchRest();

    test::RadicaleServer server;
    PasswordKeeper keeper(nullptr);
    CardDavStore book(server.addressBook(), test::RadicaleServer::user, keeper,
                      [](const CredentialKey&, bool) { return std::optional<QString>(test::RadicaleServer::password); });
    QTemporaryDir folder;
    VCardFolderStore files(folder.path());
    for (ContactsStore* store : std::initializer_list<ContactsStore*>{&book, &files}) {
        for (int round = 0; round < 2; ++round) {
            clearContacts(*store);
            EXPECT_EQ(exportContacts(*store, *persons), shown);
        }
    }
    QStringList onServer;
    for (const QString& name : QDir(server.storage()).entryList({"*.vcf"}, QDir::Files, QDir::Name))
        onServer.append(QDir(server.storage()).filePath(name));
    for (const QJsonArray& cards : {test::readWithOtherParser(onServer), test::readFolderWithOtherParser(folder.path())}) {
        ASSERT_EQ(cards.size(), shown);
        int photos = 0;
        for (const QJsonValue card : cards) {
            const QJsonObject photo = card.toObject().value("photo").toObject();
            if (photo.isEmpty()) continue;
            ++photos;
            EXPECT_TRUE(photo.value("jpeg").toBool());
        }
        EXPECT_EQ(photos, 3);
        for (int id : withPhoto) EXPECT_FALSE(test::cardWithUid(cards, personUid(id)).value("photo").isNull()) << id;
    }
}
