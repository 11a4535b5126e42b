/*
 * Remembers, per card name, the store's version of each card the program wrote, in a file that is
 * read once on first use and rewritten whole after each change. version, wrote and removed all
 * load first; only wrote and removed save.
 */
#include "writtenCards.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tav::contacts {

std::optional<QByteArray> WrittenCards::version(const QString& name) {
    load();
    const auto found = versions.find(name);
    if (found == versions.end()) return std::nullopt;
    return found->second;
}

void WrittenCards::wrote(const QString& name, const QByteArray& version) {
    load();
    // An empty version drops the entry, so version() then gives nothing for that card.
    if (version.isEmpty()) versions.erase(name);
    else versions[name] = version;
    save();
}

void WrittenCards::removed(const QString& name) {
    load();
    // Saving only when an entry was erased means removing an unknown name writes nothing.
    if (versions.erase(name) > 0) save();
}

// A missing or unreadable file knows of no card: the cards are then judged by
// their categories alone, as before the program kept this list.
void WrittenCards::load() {
    if (loaded) return;
    // Set before opening, so a missing or unreadable file is not tried again.
    loaded = true;
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& line : in.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Requiring tab > 0 skips lines with no tab or an empty name, such as the empty piece
        // after the final newline.
        if (tab > 0) versions[QString::fromUtf8(line.left(tab))] = line.mid(tab + 1);
    }
}

void WrittenCards::save() {
    if (file.isEmpty()) return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray text;
    for (const auto& [name, version] : versions) text += name.toUtf8() + '\t' + version + '\n';
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw Error(QStringLiteral("Не удалось записать список контактов программы «%1»: %2")
                        .arg(QDir::toNativeSeparators(file), out.errorString()));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace tav::contacts
