/*
 * Splits an update address into scheme, host and path by plain text search, and joins a scheme,
 * host and server path back into a URL.
 */
#include "updateAddress.h"

namespace tav {

UpdateAddress splitUpdateAddress(const QString& address) {
    UpdateAddress parts;
    QString rest = address.trimmed();
    const qsizetype schemeEnd = rest.indexOf(QStringLiteral("://"));
    parts.scheme = schemeEnd < 0 ? QStringLiteral("http") : rest.left(schemeEnd).toLower();
    if (schemeEnd >= 0) rest = rest.mid(schemeEnd + 3);
    const qsizetype pathStart = rest.indexOf(u'/');
    parts.host = pathStart < 0 ? rest : rest.left(pathStart);
    parts.path = pathStart < 0 ? QString() : rest.mid(pathStart);
    return parts;
}

QUrl serverUrl(const UpdateAddress& address, const QString& object) {
    return QUrl(address.scheme + QStringLiteral("://") + address.host + object, QUrl::TolerantMode);
}

} // namespace tav
