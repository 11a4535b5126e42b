#pragma once
// Contacts as a folder of vCard files, one card per file named by its uid:
// the folder that the desktop's address book (or a synchronisation tool)
// reads. The folder is created, readable by its owner only, when missing. A
// card's version is the SHA-256 digest of its file; the list of the cards the
// program wrote is the folder's hidden file ".tav-written".
#include "contactsStore.h"

namespace tav::contacts {

class VCardFolderStore final : public ContactsStore {
public:
    explicit VCardFolderStore(QString folder);

    void logOn() override;
    QString description() const override;

    const QString& folder() const { return path; }

protected:
    QList<StoredCard> readCards() override;
    std::optional<QByteArray> writeCard(const QString& uid, const QByteArray& text, const QByteArray& replacing) override;
    bool removeCard(const StoredCard& card) override;
    QString cardName(const StoredCard& card) const override { return card.key; }
    QString writtenCardsFile() const override;

private:
    // The version of the file as it is now; empty when there is none.
    QByteArray currentVersion(const QString& name) const;

    QString path;
};

} // namespace tav::contacts
