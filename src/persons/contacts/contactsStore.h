#pragma once
// An address book the persons window copies its persons into: log on, the
// default contacts folder with its items, an item's categories, delete,
// create, set properties by their address-book names, add a picture, save.
// The cards are vCard 4.0; where they live is the back-end's business (a
// folder of files, a CardDAV server).
#include <QByteArray>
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
    QByteArray etag;  // the server's version tag, when it gives one
    QByteArray text;
};

// An item of the contacts folder, or a new contact.
class ContactItem final {
public:
    bool isContact() const;        // a single card of a person (not a group, not unreadable)
    QString categories() const;    // the categories joined with ", ", as the address book shows them
    void remove();                 // deletes a stored item

    // Properties by the address book's names ("LastName", "JobTitle", ...); an
    // unknown name is refused. Dates are QDate values.
    QVariant property(const QString& name) const;
    void setProperty(const QString& name, const QVariant& value);
    // The contact's picture: a JPEG is kept as it is, another image format is
    // converted; something that is no image is refused.
    void addPicture(const QByteArray& image);
    // The card's identity in the address book: saving again under the same
    // identity replaces the card.
    void setIdentity(const QString& uid);
    void save();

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
    // Writes the card of `uid`, replacing the one of the same uid.
    virtual void writeCard(const QString& uid, const QByteArray& text) = 0;
    virtual void removeCard(const StoredCard& card) = 0;

    friend class ContactItem;
};

// The file name of a card: its uid without the "urn:uuid:" prefix, with ".vcf".
QString cardFileName(const QString& uid);

} // namespace tav::contacts
