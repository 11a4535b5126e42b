/*
 * Holds the part of the contacts store that does not depend on the back-end. An item wraps either
 * a card read from the store or a new contact built from property values, and it goes through the
 * owning ContactsStore to write or delete. defaultContactsFolder records the cards it reads, by
 * name, in `listed`. save checks that list against the lazily created WrittenCards record, so a
 * card of the same name is overwritten only at the version the program last wrote. remove and save
 * keep both records in step.
 */
#include "contactsStore.h"

#include "contactCard.h"
#include "error.h"
#include "vcard.h"

#include <QBuffer>
#include <QImage>

namespace tav::contacts {

namespace {

// Only the first three octets are tested; an image that passes is kept byte for byte and never
// decoded.
bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8\xFF"); }

// The single card of a stored item; empty for a file of several cards or none,
// or one that cannot be read.
std::optional<vcard::Card> singleCard(const QByteArray& text) {
    // A parse error is swallowed: an unreadable card then counts as no contact and as having no
    // categories.
    try {
        QList<vcard::Card> cards = vcard::parse(text);
        if (cards.size() == 1) return cards.first();
    } catch (const Error&) {
    }
    return std::nullopt;
}

} // namespace

ContactItem::ContactItem(ContactsStore& owner, std::optional<StoredCard> card) : store(&owner), stored(std::move(card)) {}

bool ContactItem::isContact() const {
    // A new item has no stored card and is always a contact.
    if (!stored) return true;
    const std::optional<vcard::Card> card = singleCard(stored->text);
    if (!card) return false;
    // vCard 4.0 says KIND; a 3.0 group of the Apple address books says it its own way.
    for (const QString& name : {QStringLiteral("KIND"), QStringLiteral("X-ADDRESSBOOKSERVER-KIND")})
        if (const vcard::Property* kind = card->find(name);
            kind && kind->value.trimmed().compare(QStringLiteral("individual"), Qt::CaseInsensitive) != 0)
            return false;
    // A card without a kind property counts as a person; with one, only the value individual
    // (trimmed, any case) does.
    return true;
}

QString ContactItem::categories() const {
    // A new item reports whatever was set under "Categories" instead of parsing a card.
    if (!stored) return values.value(QStringLiteral("Categories")).toString();
    const std::optional<vcard::Card> card = singleCard(stored->text);
    if (!card) return {};
    QStringList all;
    // Every CATEGORIES property contributes: CATEGORIES:A,B and CATEGORIES:C give "A, B, C", and
    // an escaped comma stays inside its category.
    for (const vcard::Property* p : card->all(QStringLiteral("CATEGORIES")))
        all += vcard::splitValue(p->value, u',');
    return all.join(QStringLiteral(", "));
}

// A new item was never written, so it never counts as changed.
bool ContactItem::changedSinceWritten() const { return stored && store->changedSinceWritten(*stored); }

bool ContactItem::remove() {
    if (!stored) throw Error(QStringLiteral("Новый контакт еще не сохранен"));
    return store->remove(*stored);
}

QVariant ContactItem::property(const QString& name) const {
    if (!isContactProperty(name)) throw Error(QStringLiteral("У контакта нет свойства %1").arg(name));
    return values.value(name);
}

void ContactItem::setProperty(const QString& name, const QVariant& value) {
    if (!isContactProperty(name)) throw Error(QStringLiteral("У контакта нет свойства %1").arg(name));
    values.insert(name, value);
}

void ContactItem::addPicture(const QByteArray& image) {
    if (isJpeg(image)) {
        picture = image;
        return;
    }
    // Any format Qt's image readers know is decoded, then re-encoded as JPEG at quality 90.
    const QImage decoded = QImage::fromData(image);
    if (decoded.isNull()) throw Error(QStringLiteral("Фото не является изображением"));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!decoded.save(&buffer, "JPEG", 90)) throw Error(QStringLiteral("Не удалось записать фото в формате JPEG"));
    picture = jpeg;
}

void ContactItem::setIdentity(const QString& id, const QString& name) {
    uid = id;
    nameless = name;
}

QByteArray ContactItem::cardText() const { return buildCard(uid, values, picture, nameless); }

bool ContactItem::save() {
    // Only new items are saved; a card that was read is never rewritten through its item.
    if (stored) throw Error(QStringLiteral("Изменение прочитанных контактов не поддерживается"));
    if (uid.isEmpty()) throw Error(QStringLiteral("У контакта нет идентификатора"));
    // The card text is built at save time from the values, picture and identity set so far.
    return store->save(uid, cardText());
}

ContactItem ContactsFolder::item(int index) {
    // Indexes are one-based: 1 is cards[0], and both 0 and count()+1 throw.
    if (index < 1 || index > cards.size())
        throw Error(QStringLiteral("В папке контактов нет элемента %1").arg(index));
    return ContactItem(*store, cards[index - 1]);
}

ContactsFolder ContactsStore::defaultContactsFolder() {
    QList<StoredCard> cards = readCards();
    // The list is replaced, not merged, so a card gone since the previous reading no longer counts
    // as one a save would overwrite.
    listed.clear();
    for (const StoredCard& card : std::as_const(cards)) listed.insert(cardName(card), card);
    return ContactsFolder(*this, std::move(cards));
}

WrittenCards& ContactsStore::written() {
    // The record is constructed on first use, so nothing is read until a check, removal or save
    // needs it.
    if (!writtenCards) writtenCards = std::make_unique<WrittenCards>(writtenCardsFile());
    return *writtenCards;
}

bool ContactsStore::changedSinceWritten(const StoredCard& card) {
    const std::optional<QByteArray> version = written().version(cardName(card));
    // A card the program never wrote has no recorded version and counts as unchanged.
    return version && *version != card.etag;
}

bool ContactsStore::remove(const StoredCard& card) {
    if (!removeCard(card)) return false;
    const QString name = cardName(card);
    // The name leaves both records, so a later save of the same uid asks for a new card.
    written().removed(name);
    listed.remove(name);
    return true;
}

// A card of the same name that the last reading found is replaced only when
// the program wrote it as it is now; one that came meanwhile, or changed
// meanwhile, is refused by the back-end.
bool ContactsStore::save(const QString& uid, const QByteArray& text) {
    const QString name = cardFileName(uid);
    QByteArray replacing;
    if (const auto found = listed.constFind(name); found != listed.cend()) {
        // A missing recorded version never equals the etag, so a listed card the program never
        // wrote is refused, as is one whose etag moved on.
        if (written().version(name) != found->etag) return false;
        replacing = found->etag;
    }
    const std::optional<QByteArray> version = writeCard(uid, text, replacing);
    if (!version) return false;
    // The returned version, even an empty one, becomes the one later change checks compare
    // against.
    written().wrote(name, *version);
    // After this, a second save of the uid before the next reading asks for a new card, which the
    // back-end refuses because one is now there.
    listed.remove(name);
    return true;
}

ContactItem ContactsStore::createItem() { return ContactItem(*this, std::nullopt); }

QString cardFileName(const QString& uid) {
    QString name = uid;
    // Every occurrence is removed, not only a leading one: "urn:uuid:ab" gives "ab.vcf".
    name.remove(QStringLiteral("urn:uuid:"));
    return name + QStringLiteral(".vcf");
}

} // namespace tav::contacts
