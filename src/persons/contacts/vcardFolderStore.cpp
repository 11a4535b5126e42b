#include "vcardFolderStore.h"

#include "error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tav::contacts {

namespace {

QByteArray versionOf(const QByteArray& text) {
    return "sha256:" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

} // namespace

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
        const QByteArray text = file.readAll();
        cards.append({.key = name, .etag = versionOf(text), .text = text});
    }
    return cards;
}

QString VCardFolderStore::writtenCardsFile() const { return QDir(path).filePath(QStringLiteral(".tav-written")); }

QByteArray VCardFolderStore::currentVersion(const QString& name) const {
    QFile file(QDir(path).filePath(name));
    return file.open(QIODevice::ReadOnly) ? versionOf(file.readAll()) : QByteArray();
}

// The card goes to a temporary file of an unpredictable name in the same
// folder, which becomes the card's file only when it is complete: a new card
// as a hard link that fails when a file of that name came meanwhile, a
// replacement over the file when that is still the version read.
std::optional<QByteArray> VCardFolderStore::writeCard(const QString& uid, const QByteArray& text,
                                                      const QByteArray& replacing) {
    const QString target = QDir(path).filePath(cardFileName(uid));
    const auto failed = [&](const QString& why) {
        return Error(QStringLiteral("Не удалось записать контакт «%1»: %2").arg(target, why));
    };
    if (!replacing.isEmpty()) {
        if (currentVersion(cardFileName(uid)) != replacing) return std::nullopt;
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw failed(file.errorString());
        return versionOf(text);
    }
    QTemporaryFile file(QDir(path).filePath(QStringLiteral(".card-XXXXXX")));
    if (!file.open() || file.write(text) != text.size() || !file.flush()) throw failed(file.errorString());
    if (::link(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        if (errno == EEXIST) return std::nullopt;
        throw failed(QString::fromLocal8Bit(strerror(errno)));
    }
    return versionOf(text);
}

bool VCardFolderStore::removeCard(const StoredCard& card) {
    if (currentVersion(card.key) != card.etag) return false;
    QFile file(QDir(path).filePath(card.key));
    if (!file.remove() && file.exists())
        throw Error(QStringLiteral("Не удалось удалить контакт «%1»: %2").arg(file.fileName(), file.errorString()));
    return true;
}

} // namespace tav::contacts
