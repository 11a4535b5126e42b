#pragma once
// The maker's signature of an installer: Ed25519 over a short text naming the
// version the installer is offered as and the SHA-256 of the installer's bytes,
// so that a signature vouches for both and an old signed installer cannot be
// offered again as a newer version. The signature (64 bytes) is published
// beside the installer under the installer's name + ".sig"; the maker's public
// key is a setting (base64 of its 32 bytes).
#include <QByteArray>
#include <QString>

#include <optional>

namespace tav {

// "tav-update\nversion <version>\nsha256 <hex digest>\n", UTF-8.
QByteArray signedInstallerText(const QString& version, const QByteArray& sha256);

// The SHA-256 of a file's bytes; nothing when it cannot be read.
std::optional<QByteArray> fileSha256(const QString& path);

// The 32 bytes of a public key written as base64; nothing for anything else.
std::optional<QByteArray> parseUpdateKey(const QString& text);

// Whether `signature` is the Ed25519 signature of `message` by the holder of `publicKey`.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// Whether the installer in `path`, offered as `version`, carries the maker's
// signature. False for a missing key, file or signature.
bool verifyInstaller(const QString& path, const QString& version, const QByteArray& signature,
                     const QString& publicKeyText);

} // namespace tav
