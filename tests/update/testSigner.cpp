/*
 * Makes a fresh Ed25519 key with OpenSSL for each signer, gives out its raw public half in base64,
 * and signs messages with it; signInstaller signs the text that signedInstallerText builds from
 * the version and the installer's SHA-256 digest.
 */
#include "testSigner.h"

#include "installerSignature.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <stdexcept>

namespace tav::test {

// EVP_PKEY_Q_keygen returns null on failure; throwing here stops every other method from using a
// null key.
TestSigner::TestSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    if (!key_) throw std::runtime_error("no Ed25519 key could be made");
}

TestSigner::~TestSigner() {
    EVP_PKEY_free(key_);
}

QString TestSigner::publicKey() const {
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &length);
    return QString::fromLatin1(raw.toBase64());
}

QByteArray TestSigner::sign(const QByteArray& message) const {
    // Ed25519 signatures are 64 bytes and are made in one pass with no digest named, so length
    // goes in as the buffer size and comes out as the written size.
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool signedOk = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                          reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            == 1;
    EVP_MD_CTX_free(context);
    if (!signedOk) throw std::runtime_error("signing failed");
    return signature;
}

QByteArray TestSigner::signInstaller(const QByteArray& installer, const QString& version) const {
    return sign(signedInstallerText(version, QCryptographicHash::hash(installer, QCryptographicHash::Sha256)));
}

} // namespace tav::test
