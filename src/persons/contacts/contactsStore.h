#pragma once
// An address book the persons window copies its persons into: log on, the
// default contacts folder with its items, an item's categories, delete,
// create, set properties by their address-book names, add a picture, save.
// The cards are vCard 3.0; where they live is the back-end's business (a
// folder of files, a CardDAV server).
//
// A card the program wrote and someone changed since is theirs: neither the
// removal nor a save of the same person touches it (writtenCards.h).
#include "writtenCards.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tav::contacts {

class ContactsStore;

// One card as the back-end keeps it.
struct StoredCard {
    QString key;      // the file name or the server's address of the card
    QByteArray etag;  // the card's version: the server's tag, or a digest of the file
    QByteArray text;
};

// An item of the contacts folder, or a new contact.
class ContactItem final {
public:
    bool isContact() const;        // a single card of a person (not a group, not unreadable)
    QString categories() const;    // the categories joined with ", ", as the address book shows them
    // Whether the program wrote this stored card and someone changed it since.
    bool changedSinceWritten() const;
    // Deletes a stored item; false when it changed since it was read, and stays.
    bool remove();

    // Properties by the address book's names ("LastName", "JobTitle", ...); an
    // unknown name is refused. Dates are QDate values.
    QVariant property(const QString& name) const;
    void setProperty(const QString& name, const QVariant& value);
    // The contact's picture: a JPEG is kept as it is, another image format is
    // converted; something that is no image is refused.
    void addPicture(const QByteArray& image);
    // The card's identity in the address book, and the name a contact without
    // any name part gets.
    void setIdentity(const QString& uid, const QString& nameless = {});
    // Saves the card under its identity: a new card, or in place of the one of
    // that identity when the program wrote it and nobody changed it since.
    // False when such a card is there and is someone else's: it stays as it is.
    bool save();

    QByteArray cardText() const;   // the vCard a save writes

private:
    friend class ContactsStore;
    friend class ContactsFolder;
    ContactItem(ContactsStore& store, std::optional<StoredCard> stored);

    ContactsStore* store;
    std::optional<StoredCard> stored;
    QVariantMap values;
    QByteArray picture;
    QString uid;
    QString nameless;
};

// The items of the default contacts folder as read at the moment it was
// taken; indexes run from 1 to count().
class ContactsFolder final {
public:
    int count() const { return int(cards.size()); }
    ContactItem item(int index);

private:
    friend class ContactsStore;
    ContactsFolder(ContactsStore& store, QList<StoredCard> cards) : store(&store), cards(std::move(cards)) {}
    ContactsStore* store;
    QList<StoredCard> cards;
};

class ContactsStore {
public:
    virtual ~ContactsStore() = default;

    // Reaches the address book (creating a folder, asking a password); throws tav::Error.
    virtual void logOn() = 0;
    ContactsFolder defaultContactsFolder();
    ContactItem createItem();

    // What the user is told the contacts went to.
    virtual QString description() const = 0;

protected:
    virtual QList<StoredCard> readCards() = 0;
    // Writes the card of `uid`: a new card when `replacing` is empty (refused
    // when one is there), else over the card at that version (refused when
    // it is at another). The written card's version (empty when the store
    // does not tell it); nothing when refused.
    virtual std::optional<QByteArray> writeCard(const QString& uid, const QByteArray& text,
                                                const QByteArray& replacing) = 0;
    // Deletes the card when it is still at the version read; false when not.
    virtual bool removeCard(const StoredCard& card) = 0;
    // The card's file name, as the program names the cards it writes.
    virtual QString cardName(const StoredCard& card) const = 0;
    // Where the list of the cards the program wrote is kept.
    virtual QString writtenCardsFile() const = 0;

private:
    friend class ContactItem;
    WrittenCards& written();
    bool changedSinceWritten(const StoredCard& card);
    bool remove(const StoredCard& card);
    bool save(const QString& uid, const QByteArray& text);

    std::unique_ptr<WrittenCards> writtenCards;
    QHash<QString, StoredCard> listed;   // the cards of the last reading, by name
};

// The file name of a card: its uid without the "urn:uuid:" prefix, with ".vcf".
QString cardFileName(const QString& uid);

} // namespace tav::contacts
