#pragma once
// An update address as the check splits it: "https://example.org:8443/products/tav/"
// gives the scheme "https", the host "example.org:8443" (a port stays part of
// the host text) and the path "/products/tav/" (the path and anything after it).
// An address without a scheme is an http one.
#include <QString>
#include <QUrl>

namespace tav {

struct UpdateAddress {
    QString scheme;
    QString host;
    QString path;
};

UpdateAddress splitUpdateAddress(const QString& address);

// The address of `object` (a path on the server, a query may follow) on the
// address's server; an address without a port uses its scheme's (80, 443).
QUrl serverUrl(const UpdateAddress& address, const QString& object);

} // namespace tav
