#pragma once
// Passwords of the outside services (the address book server, the accounting
// service): kept in the desktop's keyring when one runs, otherwise asked once
// per run and held in memory only. Never written to the settings or a log.
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tav {

// Whose password: the kind of service, its address and the user.
struct CredentialKey {
    QString service;   // "carddav", "odata"
    QString address;
    QString user;
    QString id() const { return service + u'\n' + address + u'\n' + user; }
};

// Asks the user; `again` is true when the password given before was refused.
// An empty optional means the user cancelled.
using AskPassword = std::function<std::optional<QString>(const CredentialKey& key, bool again)>;

// The desktop's secret store.
class Keyring {
public:
    virtual ~Keyring() = default;
    // Empty when nothing is kept or when no keyring service answers.
    virtual std::optional<QString> lookup(const CredentialKey& key) = 0;
    // False when no keyring service answers.
    virtual bool store(const CredentialKey& key, const QString& password) = 0;
    virtual void clear(const CredentialKey& key) = 0;
};

// The keyring of the desktop session (the Secret Service through libsecret);
// without a session bus it answers nothing and keeps nothing.
std::unique_ptr<Keyring> desktopKeyring();

class PasswordKeeper final {
public:
    explicit PasswordKeeper(std::unique_ptr<Keyring> keyring);

    // The one keeper of the run, on the desktop keyring.
    static PasswordKeeper& session();

    // The password for `key`: the one held for this run, else the keyring's,
    // else the user's answer. `again` forgets the held one and asks.
    // Empty when the user cancelled.
    std::optional<QString> password(const CredentialKey& key, const AskPassword& ask, bool again = false);
    // The service took the password: one typed by the user goes to the keyring.
    void accepted(const CredentialKey& key);
    // The service refused the password: it is forgotten here and in the keyring.
    void refused(const CredentialKey& key);

private:
    std::unique_ptr<Keyring> keyring;
    std::map<QString, QString> held;   // by CredentialKey::id()
    std::set<QString> typed;           // held passwords the user typed, not yet accepted
};

} // namespace tav
