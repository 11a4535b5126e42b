#pragma once
// What the program wrote into a contacts store: for each card it wrote, the
// card's name and the version the store gave it then (the server's ETag, or a
// digest of the file). A card whose version differs now was changed by someone
// else since: it is theirs, and the program neither replaces nor deletes it.
// Kept in a small file of its own, one "name TAB version" line per card.
#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace tav::contacts {

class WrittenCards final {
public:
    // `file` empty: kept for the run only.
    explicit WrittenCards(QString file) : file(std::move(file)) {}

    // The version the card had when the program wrote it; nothing for a card
    // the program did not write, or whose version the store did not tell.
    std::optional<QByteArray> version(const QString& name);
    void wrote(const QString& name, const QByteArray& version);
    void removed(const QString& name);

private:
    void load();
    void save();

    QString file;
    std::map<QString, QByteArray> versions;
    bool loaded = false;
};

} // namespace tav::contacts
