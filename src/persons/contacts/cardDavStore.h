#pragma once
// Contacts in an address book on a CardDAV server: the collection's address
// and the user come from the settings, the password from the keeper. Cards
// are written with the server's ETags (If-None-Match: * for a new card,
// If-Match for one replaced or deleted), so that a card changed on the server
// meanwhile is never overwritten; only cards under the collection's own
// address are read. The list of the cards the program wrote is kept on this
// computer, one file per address book.
#include "contactsStore.h"
#include "httpClient.h"

#include <QUrl>

namespace tav::contacts {

class CardDavStore final : public ContactsStore {
public:
    // `stateFolder`: where the list of the cards written is kept; empty: the
    // user's data folder.
    CardDavStore(const QUrl& addressBook, const QString& user, PasswordKeeper& keeper, AskPassword ask,
                 const QString& stateFolder = {});

    // Checks that the address names an address book.
    void logOn() override;
    QString description() const override;

protected:
    QList<StoredCard> readCards() override;
    std::optional<QByteArray> writeCard(const QString& uid, const QByteArray& text, const QByteArray& replacing) override;
    bool removeCard(const StoredCard& card) override;
    QString cardName(const StoredCard& card) const override;
    QString writtenCardsFile() const override;

private:
    HttpReply expect(const QByteArray& method, const QUrl& url, const QByteArray& body, const HttpHeaders& headers,
                     std::initializer_list<int> accepted);
    // A card of this collection: on its origin, directly under its path.
    bool isOwnCard(const QUrl& url) const;
    QByteArray etagOf(const QUrl& card);

    QUrl collection;   // ends with "/"
    QString stateFolder;
    HttpClient http;
};

} // namespace tav::contacts
