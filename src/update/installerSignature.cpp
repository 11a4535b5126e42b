/*
 * Checks an installer against the maker's Ed25519 signature with OpenSSL. verifyInstaller decodes
 * the base64 public key, hashes the file with SHA-256 and rebuilds the signed text from the
 * offered version and that digest. verifyEd25519 then checks the 64-byte signature over that text.
 * A failure at any step gives false.
 */
#include "installerSignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace tav {
namespace {

// Ed25519 public keys are 32 bytes and signatures 64; other lengths are refused before OpenSSL is
// called.
constexpr qsizetype publicKeyBytes = 32;
constexpr qsizetype signatureBytes = 64;

// Deleters that let unique_ptr free the OpenSSL key and context on every return path.
struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

QByteArray signedInstallerText(const QString& version, const QByteArray& sha256) {
    // The digest goes in as lowercase hex from toHex, so a signature matches only a text built the
    // same way.
    return "tav-update\nversion " + version.toUtf8() + "\nsha256 " + sha256.toHex() + "\n";
}

std::optional<QByteArray> fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData fails when the file cannot be read, which gives nothing rather than a partial
    // digest.
    if (!hash.addData(&file)) return std::nullopt;
    return hash.result();
}

std::optional<QByteArray> parseUpdateKey(const QString& text) {
    // trimmed drops surrounding whitespace. AbortOnBase64DecodingErrors makes any invalid
    // character fail instead of being skipped, and non-Latin-1 characters become '?', which is
    // invalid too.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != publicKeyBytes) return std::nullopt;
    return decoded.decoded;
}

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature) {
    if (publicKey.size() != publicKeyBytes || signature.size() != signatureBytes) return false;
    const std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        size_t(publicKey.size())));
    const std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
    if (!key || !context) return false;
    // Ed25519 hashes internally, so no digest type is given, and the one-shot EVP_DigestVerify
    // covers the whole message.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means valid; 0 and negative error results both give false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size()))
        == 1;
}

bool verifyInstaller(const QString& path, const QString& version, const QByteArray& signature,
                     const QString& publicKeyText) {
    const std::optional<QByteArray> key = parseUpdateKey(publicKeyText);
    const std::optional<QByteArray> digest = fileSha256(path);
    // The key and the file digest must both be present before the signature is checked.
    return key && digest && verifyEd25519(*key, signedInstallerText(version, *digest), signature);
}

} // namespace tav
