#pragma once
// Contacts as a folder of vCard files, one card per file named by its uid:
// the folder that the desktop's address book (or a synchronisation tool)
// reads. The folder is created, readable by its owner only, when missing.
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
    void writeCard(const QString& uid, const QByteArray& text) override;
    void removeCard(const StoredCard& card) override;

private:
    QString path;
};

} // namespace tav::contacts
