#include "personContacts.h"

#include "contactCard.h"
#include "dataset.h"
#include "error.h"
#include "memberData.h"
#include "otherParser.h"
#include "personsFixture.h"
#include "photo/samplePicture.h"
#include "vcardFolderStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::contacts;

namespace {

// The fixture's persons with what tells the contact's values apart: Abramov
// has every field, two current cars and a former one listed last; Volkov owns
// only a basement and rents a garage, has no dates and no car; Borisova has a
// JPEG photo, Dmitriev a PNG one.
struct ContactsExportTest : ::testing::Test {
    test::PersonsDatabase data;
    QTemporaryDir folder;
    VCardFolderStore store{folder.path()};
    std::unique_ptr<Dataset> persons;

    ContactsExportTest() {
        Database& db = data.db();
        db.execute("update member set bd = '1965-03-12', enter_date = '2015-06-01', work_place = 'Завод', "
                   "comment = 'Ключ; запасной, у сторожа', privat_comment = 'Долг обсудить', "
                   "cellphone = '+7 916 000-00-01', phone = '22-33-44', phone2 = '33-44-55', "
                   "cellphone2 = '+7 916 000-00-02', email = 'abramov@example.ru' where id = 1");
        db.execute("update member set bd = null, enter_date = null where id = 3");
        db.execute("insert into car (gos_number, mark, model, owner, actual) values ('В456ОР69', 'Toyota', 'Camry', 1, true)");
        db.execute("insert into car (gos_number, mark, model, owner, actual) values ('Е789КХ69', 'ВАЗ', '2101', 1, false)");
        db.execute("update member set photo = :p where id = 2", {{"p", samplePicture({40, 30}, "JPG")}});
        db.execute("update member set photo = :p where id = 5", {{"p", samplePicture({20, 10}, "PNG", Qt::blue)}});
        persons.reset(createMemberList(db, nullptr));
        persons->open();
    }

    QStringList files() const { return QDir(folder.path()).entryList({"*"}, QDir::Files, QDir::Name); }
    void put(const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

QByteArray card(const QByteArray& lines) { return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\n" + lines + "END:VCARD\r\n"; }

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ContactsExportTest, EveryPersonBecomesAVCardThatAnotherParserReadsWithEveryValue) {
    // The photos go into the cards directly: nothing lands in the temporary folder.
    QTemporaryDir temporary;
    const QByteArray formerTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    qputenv("TEMP", temporary.path().toUtf8());
    EXPECT_EQ(exportContacts(store, *persons), 4);
    if (formerTemp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", formerTemp);
    qunsetenv("TEMP");
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    const QJsonArray cards = test::readFolderWithOtherParser(folder.path());
    ASSERT_EQ(cards.size(), 4);

    const QJsonObject abramov = test::cardWithUid(cards, personUid(test::Abramov));
    ASSERT_FALSE(abramov.isEmpty());
    EXPECT_EQ(test::valueOf(abramov, "version").toString(), "3.0");
    EXPECT_EQ(test::valueOf(abramov, "fn").toString(), "Абрамов Иван Петрович");
    EXPECT_EQ(test::valueOf(abramov, "n").toArray(), (QJsonArray{"Абрамов", "Иван", "Петрович"}));
    EXPECT_EQ(test::valueOf(abramov, "org").toArray(), (QJsonArray{"ТАВ +", "Гаражи: 5 помещения: -3"}));
    // Both current cars in the job title, in the order of the cars list; the
    // former car, last in that list, is the "car telephone".
    const QString title = test::valueOf(abramov, "title").toString();
    const QString carsPrefix = "Баланс: чл. =-500, эл.=, авто: ";
    ASSERT_TRUE(title.startsWith(carsPrefix)) << title.toStdString();
    QStringList cars = title.mid(carsPrefix.size()).split(", ");
    cars.sort();
    EXPECT_EQ(cars, (QStringList{"Toyota Camry В456ОР69", "Лада  А123ВС69"}));
    EXPECT_EQ(test::telephone(abramov, CarTelephoneType).toString(), "ВАЗ 2101 Е789КХ69");
    EXPECT_EQ(test::valueOf(abramov, "note").toString(), "Завод\nКлюч; запасной, у сторожа\nДолг обсудить");
    EXPECT_EQ(test::valueOf(abramov, "bday").toString(), "1965-03-12");
    EXPECT_EQ(test::valueOf(abramov, "x-tav-task-start-date").toString(), "2015-06-01");
    EXPECT_EQ(test::valueOf(abramov, "x-tav-government-id-number").toString(), "5");
    EXPECT_EQ(test::telephone(abramov, "cell").toString(), "+7 916 000-00-01");
    EXPECT_EQ(test::telephone(abramov, "home").toString(), "22-33-44");
    EXPECT_EQ(test::telephone(abramov, "voice").toString(), "33-44-55");
    EXPECT_EQ(test::telephone(abramov, "work").toString(), "+7 916 000-00-02");
    EXPECT_EQ(test::valueOf(abramov, "adr").toArray().at(2).toString(), "г. Тверь, ул. Гаражная, 5");
    EXPECT_EQ(test::valueOf(abramov, "email").toString(), "abramov@example.ru");
    EXPECT_EQ(test::valueOf(abramov, "categories").toArray(), QJsonArray{"ТАВ"});
    EXPECT_TRUE(abramov.value("photo").isNull());

    // Only a basement: the unit starts with a space. No dates, no car.
    const QJsonObject volkov = test::cardWithUid(cards, personUid(test::Volkov));
    EXPECT_EQ(test::valueOf(volkov, "org").toArray(), (QJsonArray{"ТАВ +", " помещения: -12 арендует: 5"}));
    EXPECT_FALSE(volkov.contains("bday"));
    EXPECT_FALSE(volkov.contains("x-tav-task-start-date"));
    EXPECT_EQ(test::valueOf(volkov, "title").toString(), "Баланс: чл. =1000, эл.=, авто: ");

    // Photos embedded as JPEG, a PNG converted.
    for (int id : {test::Borisova, test::Dmitriev}) {
        const QJsonObject photo = test::cardWithUid(cards, personUid(id)).value("photo").toObject();
        EXPECT_EQ(photo.value("form").toString(), "embedded") << id;
        EXPECT_EQ(photo.value("type").toString(), "JPEG") << id;
        EXPECT_TRUE(photo.value("jpeg").toBool()) << id;
    }
    const QJsonObject borisovaPhoto = test::cardWithUid(cards, personUid(test::Borisova)).value("photo").toObject();
    EXPECT_EQ(borisovaPhoto.value("bytes").toInt(), samplePicture({40, 30}, "JPG").size());
}

TEST_F(ContactsExportTest, ClearingRemovesOnlyContactsWhoseCategoriesAreExactlyTheProgramsOne) {
    put("ours.vcf", card("CATEGORIES:ТАВ\r\n"));
    put("shared.vcf", card("CATEGORIES:ТАВ,Друзья\r\n"));
    put("two-lines.vcf", card("CATEGORIES:ТАВ\r\nCATEGORIES:Работа\r\n"));
    put("group.vcf", card("KIND:group\r\nCATEGORIES:ТАВ\r\n"));
    put("apple-group.vcf", card("X-ADDRESSBOOKSERVER-KIND:group\r\nCATEGORIES:ТАВ\r\n"));
    put("other.vcf", card("CATEGORIES:Работа\r\n"));
    put("several.vcf", card("CATEGORIES:ТАВ\r\n") + card("CATEGORIES:ТАВ\r\n"));
    put("broken.vcf", "BEGIN:VCARD\r\nCATEGORIES:ТАВ\r\n");
    put("notes.txt", card("CATEGORIES:ТАВ\r\n"));

    EXPECT_EQ(clearContacts(store), 1);
    EXPECT_EQ(files(), (QStringList{"apple-group.vcf", "broken.vcf", "group.vcf", "notes.txt", "other.vcf", "several.vcf",
                                    "shared.vcf", "two-lines.vcf"}));
}

TEST_F(ContactsExportTest, ExportingAgainReplacesTheCardsAndAFilterDecidesWhoIsThere) {
    clearContacts(store);
    exportContacts(store, *persons);
    const QStringList first = files();
    ASSERT_EQ(first.size(), 4);
    EXPECT_TRUE(first.contains(cardFileName(personUid(test::Abramov))));

    // The same list again: the same four files.
    clearContacts(store);
    exportContacts(store, *persons);
    EXPECT_EQ(files(), first);

    // Under a filter of two persons only those two stay.
    persons->setConditionEnabled("Владельцы гаражей", true);
    persons->applyConditions();
    clearContacts(store);
    EXPECT_EQ(exportContacts(store, *persons), 2);
    QStringList owners{cardFileName(personUid(test::Abramov)), cardFileName(personUid(test::Borisova))};
    owners.sort();
    EXPECT_EQ(files(), owners);
    EXPECT_EQ(test::readFolderWithOtherParser(folder.path()).size(), 2);
}

TEST_F(ContactsExportTest, AFolderThatCannotBeMadeAndAPhotoThatIsNoPictureStopTheExport) {
    put("file", "not a folder");
    VCardFolderStore underAFile(folder.filePath("file/contacts"));
    EXPECT_THROW(clearContacts(underAFile), Error);

    // Dmitriev, the fourth person, has bytes that are no picture: the three before him stay.
    data.db().execute("update member set photo = :p where id = 5", {{"p", QByteArray("not a picture")}});
    persons->reopen();
    QTemporaryDir target;
    VCardFolderStore cards(target.filePath("new/contacts"));
    QList<int> started;
    EXPECT_THROW(exportContacts(cards, *persons, {.starting = [&](int row) { started.append(row); }}), Error);
    EXPECT_EQ(started.last(), persons->locate("ID", test::Dmitriev));
    EXPECT_EQ(QDir(cards.folder()).entryList(QDir::Files).size(), 3);
    // A folder the program made is its owner's alone.
    EXPECT_EQ(int(QFile::permissions(target.filePath("new")) & (QFile::ReadGroup | QFile::ReadOther)), 0);
}

// Every card, photos included, passes a strict reader that validates it
// against its own version, and the photo comes back as the same JPEG.
TEST_F(ContactsExportTest, EveryCardPassesAStrictReaderWithItsPhoto) {
    EXPECT_EQ(exportContacts(store, *persons), 4);
    const QJsonArray cards = test::readWithStrictReader(test::cardFiles(folder.path()));
    ASSERT_EQ(cards.size(), 4);
    int photos = 0;
    for (const QJsonValue value : cards) {
        const QJsonObject card = value.toObject();
        EXPECT_EQ(card.value("version").toString(), "3.0");
        EXPECT_EQ(card.value("warnings").toArray(), QJsonArray()) << card.value("file").toString().toStdString();
        if (card.value("photo").isNull()) continue;
        ++photos;
        EXPECT_TRUE(card.value("photo").toObject().value("jpeg").toBool()) << card.value("file").toString().toStdString();
    }
    EXPECT_EQ(photos, 2);
    const QString borisova = folder.filePath(cardFileName(personUid(test::Borisova)));
    EXPECT_EQ(test::readWithStrictReader({borisova}).at(0).toObject().value("photo").toObject().value("bytes").toInt(),
              samplePicture({40, 30}, "JPG").size());
}

TEST_F(ContactsExportTest, APersonWithoutANameIsNamedByNumber) {
    data.db().execute("insert into member (id, check_info, candidat) values (7, 1, 0)");
    persons->reopen();
    exportContacts(store, *persons);
    const QString file = folder.filePath(cardFileName(personUid(7)));
    ASSERT_TRUE(QFile::exists(file));
    const QJsonObject strict = test::readWithStrictReader({file}).at(0).toObject();
    EXPECT_EQ(strict.value("fn").toString(), "Член № 7");
    EXPECT_EQ(strict.value("warnings").toArray(), QJsonArray());
    EXPECT_EQ(test::valueOf(test::readWithOtherParser({file}).at(0).toObject(), "fn").toString(), "Член № 7");
}

// After an export the user changes two cards: one gets a category and a note,
// the other a note only. The next export (its removal first) leaves both as
// the user left them and writes the others afresh; so does a removal alone.
TEST_F(ContactsExportTest, ACardTheUserChangedSurvivesTheNextExport) {
    clearContacts(store);
    EXPECT_EQ(exportContacts(store, *persons), 4);
    const QString abramov = folder.filePath(cardFileName(personUid(test::Abramov)));
    const QString volkov = folder.filePath(cardFileName(personUid(test::Volkov)));
    const QString borisova = folder.filePath(cardFileName(personUid(test::Borisova)));
    QByteArray withFriends = contents(abramov);
    withFriends.replace("CATEGORIES:ТАВ\r\n", "CATEGORIES:ТАВ,Друзья\r\nNOTE:Сосед по даче\r\n");
    QByteArray withNote = contents(volkov);
    withNote.replace("END:VCARD", "NOTE:Звонить вечером\r\nEND:VCARD");
    put(QFileInfo(abramov).fileName(), withFriends);
    put(QFileInfo(volkov).fileName(), withNote);
    data.db().execute("update member set phone = '99-99-99' where id in (1, 2, 3)");
    persons->reopen();

    QList<int> kept;
    clearContacts(store);
    EXPECT_EQ(exportContacts(store, *persons, {.kept = [&](int row) { kept.append(persons->value(row, "ID").toInt()); }}), 2);
    EXPECT_EQ(kept, (QList<int>{test::Abramov, test::Volkov}));
    EXPECT_EQ(contents(abramov), withFriends);
    EXPECT_EQ(contents(volkov), withNote);
    EXPECT_TRUE(contents(borisova).contains("99-99-99"));
    EXPECT_EQ(files().size(), 4);

    EXPECT_EQ(clearContacts(store), 2);
    QStringList theirs{QFileInfo(abramov).fileName(), QFileInfo(volkov).fileName()};
    theirs.sort();
    EXPECT_EQ(files(), theirs);
}

// A card of the person's name that comes while the export runs is not overwritten.
TEST_F(ContactsExportTest, ACardThatAppearsMeanwhileIsNotOverwritten) {
    const QString name = cardFileName(personUid(test::Borisova));
    const QByteArray theirs = card("UID:" + personUid(test::Borisova).toUtf8() + "\r\nCATEGORIES:ТАВ\r\n");
    QList<int> kept;
    const int made = exportContacts(store, *persons,
                                    {.starting = [&](int row) {
                                         if (persons->value(row, "ID").toInt() == test::Borisova) put(name, theirs);
                                     },
                                     .kept = [&](int row) { kept.append(persons->value(row, "ID").toInt()); }});
    EXPECT_EQ(made, 3);
    EXPECT_EQ(kept, QList<int>{test::Borisova});
    EXPECT_EQ(contents(folder.filePath(name)), theirs);
}
