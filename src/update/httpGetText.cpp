/*
 * Fetches a version file as text: one GET limited to maxVersionFileBytes with deadlineMs set to
 * three time-outs. The body is decoded from Windows-1251 unless a failure came back.
 */
#include "httpGetText.h"

#include "versionFile.h"

namespace tav {

QString HttpGetText(const QUrl& url, int timeoutMs, QString* failure) {
    HttpClient http;
    const HttpReply reply = http.send(
        HttpRequest{.url = url, .timeoutMs = timeoutMs, .deadlineMs = 3 * timeoutMs, .maxBytes = maxVersionFileBytes});
    if (failure) *failure = reply.failure;
    return reply.failure.isEmpty() ? fromWindows1251(reply.body) : QString();
}

} // namespace tav
