#pragma once
// The version file's fetch: the body of a GET whatever its status (a server's
// error page is a body too), as Windows-1251 text.
#include "httpClient.h"

namespace tav {

// The text of the answer to a GET of `url`, at most maxVersionFileBytes of
// it; empty when nothing came back: no connection, no answer in time, a
// certificate that is not trusted, an answer far too long for a version file.
// What went wrong, if anything, goes to `failure`.
QString HttpGetText(const QUrl& url, int timeoutMs = defaultHttpTimeoutMs, QString* failure = nullptr);

inline constexpr qint64 maxVersionFileBytes = 1 << 20;

} // namespace tav
