// The desktop keyring through libsecret. The program's passwords are kept
// under the attributes service, address and user of its own schema.
#include "passwordKeeper.h"

#undef signals   // Qt's keyword clashes with a member name in the GLib headers
#include <libsecret/secret.h>

namespace tav {

namespace {

const SecretSchema* passwordSchema() {
    static const SecretSchema schema = {
        "ru.veltov.tav.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

class SecretServiceKeyring final : public Keyring {
public:
    std::optional<QString> lookup(const CredentialKey& key) override {
        if (!reachable()) return std::nullopt;
        GError* error = nullptr;
        const Attributes a(key);
        gchar* found = secret_password_lookup_sync(passwordSchema(), nullptr, &error, "service", a.service.constData(),
                                                   "address", a.address.constData(), "user", a.user.constData(),
                                                   nullptr);
        if (failed(error) || !found) return std::nullopt;
        const QString password = QString::fromUtf8(found);
        secret_password_free(found);
        return password;
    }

    bool store(const CredentialKey& key, const QString& password) override {
        if (!reachable()) return false;
        GError* error = nullptr;
        const Attributes a(key);
        const QByteArray label = QStringLiteral("ТАВ: %1@%2").arg(key.user, key.address).toUtf8();
        const QByteArray secret = password.toUtf8();
        const bool stored = secret_password_store_sync(passwordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       secret.constData(), nullptr, &error, "service",
                                                       a.service.constData(), "address", a.address.constData(),
                                                       "user", a.user.constData(), nullptr);
        return !failed(error) && stored;
    }

    void clear(const CredentialKey& key) override {
        if (!reachable()) return;
        GError* error = nullptr;
        const Attributes a(key);
        secret_password_clear_sync(passwordSchema(), nullptr, &error, "service", a.service.constData(), "address",
                                   a.address.constData(), "user", a.user.constData(), nullptr);
        failed(error);
    }

private:
    struct Attributes {
        explicit Attributes(const CredentialKey& key)
            : service(key.service.toUtf8()), address(key.address.toUtf8()), user(key.user.toUtf8()) {}
        QByteArray service, address, user;
    };

    // Without a session bus (a server, a scheduled job, CI) there is no keyring
    // to ask; after the first failure the keyring is not asked again this run.
    bool reachable() const { return !down && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

    bool failed(GError* error) {
        if (!error) return false;
        g_error_free(error);
        down = true;
        return true;
    }

    bool down = false;
};

} // namespace

std::unique_ptr<Keyring> desktopKeyring() { return std::make_unique<SecretServiceKeyring>(); }

} // namespace tav
