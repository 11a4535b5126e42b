#pragma once
// A maker's key made for one test: signs installers as the release script does.
#include <QByteArray>
#include <QString>

#include <memory>

struct evp_pkey_st;

namespace tav::test {

class TestSigner final {
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    // The public key as the setting holds it: base64 of its 32 bytes.
    QString publicKey() const;
    QByteArray sign(const QByteArray& message) const;
    // The signature published beside an installer offered as `version`.
    QByteArray signInstaller(const QByteArray& installer, const QString& version) const;

private:
    evp_pkey_st* key_;
};

} // namespace tav::test
