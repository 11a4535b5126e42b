/*
 * Finds a service password in three places in turn: what this run holds in memory, then the
 * keyring, then the user. A typed answer stays in memory only until the service accepts it, and
 * only then goes to the keyring; a refusal wipes it in both places.
 */
#include "passwordKeeper.h"

namespace tav {

PasswordKeeper::PasswordKeeper(std::unique_ptr<Keyring> store) : keyring(std::move(store)) {}

PasswordKeeper& PasswordKeeper::session() {
    static PasswordKeeper keeper(desktopKeyring());
    return keeper;
}

std::optional<QString> PasswordKeeper::password(const CredentialKey& key, const AskPassword& ask, bool again) {
    const QString id = key.id();
    // With `again` the keyring is skipped as well, so the user is asked even while the keyring
    // still holds the refused password.
    if (again) {
        held.erase(id);
    } else {
        if (const auto found = held.find(id); found != held.end()) return found->second;
        if (keyring) {
            if (std::optional<QString> kept = keyring->lookup(key)) {
                // A keyring hit is not marked as typed, so accepting it later writes nothing back.
                held[id] = *kept;
                return kept;
            }
        }
    }
    std::optional<QString> answer = ask ? ask(key, again) : std::nullopt;
    if (!answer) return std::nullopt;
    held[id] = *answer;
    typed.insert(id);
    return answer;
}

void PasswordKeeper::accepted(const CredentialKey& key) {
    const QString id = key.id();
    if (!typed.contains(id)) return;
    typed.erase(id);
    if (keyring) keyring->store(key, held[id]);
}

void PasswordKeeper::refused(const CredentialKey& key) {
    const QString id = key.id();
    held.erase(id);
    typed.erase(id);
    if (keyring) keyring->clear(key);
}

} // namespace tav
