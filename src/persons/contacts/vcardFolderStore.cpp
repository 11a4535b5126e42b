#include "vcardFolderStore.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tav::contacts {

VCardFolderStore::VCardFolderStore(QString folder) : path(std::move(folder)) {}

QString VCardFolderStore::description() const { return QDir::toNativeSeparators(path); }

void VCardFolderStore::logOn() {
    if (path.isEmpty()) throw Error(QStringLiteral("Папка контактов не указана"));
    const QDir dir(path);
    if (dir.exists()) return;
    // Made step by step so that every new folder is the owner's alone: the cards hold phones and addresses.
    QDir parent = QDir::root();
    for (const QString& part : QDir::cleanPath(dir.absolutePath()).split(u'/', Qt::SkipEmptyParts)) {
        if (!parent.exists(part)) {
            if (!parent.mkdir(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                throw Error(QStringLiteral("Не удалось создать папку контактов «%1»").arg(description()));
        }
        if (!parent.cd(part)) throw Error(QStringLiteral("Нет доступа к папке контактов «%1»").arg(description()));
    }
}

QList<StoredCard> VCardFolderStore::readCards() {
    const QDir dir(path);
    if (!dir.exists()) throw Error(QStringLiteral("Папка контактов «%1» не найдена").arg(description()));
    QList<StoredCard> cards;
    for (const QString& name : dir.entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Не удалось прочитать контакт «%1»: %2").arg(file.fileName(), file.errorString()));
        cards.append({.key = name, .etag = {}, .text = file.readAll()});
    }
    return cards;
}

// The card goes to a temporary file of an unpredictable name in the same
// folder, which replaces the card's file only when it is complete.
void VCardFolderStore::writeCard(const QString& uid, const QByteArray& text) {
    QSaveFile file(QDir(path).filePath(cardFileName(uid)));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось записать контакт «%1»: %2").arg(file.fileName(), file.errorString()));
}

void VCardFolderStore::removeCard(const StoredCard& card) {
    QFile file(QDir(path).filePath(card.key));
    if (!file.remove() && file.exists())
        throw Error(QStringLiteral("Не удалось удалить контакт «%1»: %2").arg(file.fileName(), file.errorString()));
}

} // namespace tav::contacts
