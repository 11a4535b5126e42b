#pragma once
// Contacts in an address book on a CardDAV server: the collection's address
// and the user come from the settings, the password from the keeper.
#include "contactsStore.h"
#include "httpClient.h"

#include <QUrl>

namespace tav::contacts {

class CardDavStore final : public ContactsStore {
public:
    CardDavStore(const QUrl& addressBook, const QString& user, PasswordKeeper& keeper, AskPassword ask);

    // Checks that the address names an address book.
    void logOn() override;
    QString description() const override;

protected:
    QList<StoredCard> readCards() override;
    void writeCard(const QString& uid, const QByteArray& text) override;
    void removeCard(const StoredCard& card) override;

private:
    HttpReply expect(const QByteArray& method, const QUrl& url, const QByteArray& body, const HttpHeaders& headers,
                     std::initializer_list<int> accepted);

    QUrl collection;   // ends with "/"
    HttpClient http;
};

} // namespace tav::contacts
