/*
 * Implements the contacts store over CardDAV. logOn runs a Depth 0 PROPFIND to check that the
 * collection is an address book. readCards lists the collection with a Depth 1 PROPFIND, then
 * fetches the chosen cards in one addressbook-multiget REPORT. writeCard and removeCard send PUT
 * and DELETE conditioned on ETags. Every 207 answer goes through parseMultistatus, and every
 * request but etagOf's goes through expect, which throws on a transport failure or an unlisted
 * status.
 */
#include "cardDavStore.h"

#include "error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace tav::contacts {

namespace {

// Elements are matched by namespace URI, not prefix, so any prefix the server chooses works.
const QString davNs = QStringLiteral("DAV:");
const QString cardNs = QStringLiteral("urn:ietf:params:xml:ns:carddav");

// What the server said about one resource (only properties it found, status 200).
struct DavResource {
    QString href;
    QByteArray etag;
    QString contentType;
    bool collection = false;
    bool addressBook = false;
    QByteArray addressData;
};

// The responses of a 207 Multi-Status answer.
QList<DavResource> parseMultistatus(const QByteArray& xml) {
    QList<DavResource> resources;
    QXmlStreamReader reader(xml);
    // `resource` collects one response and `found` collects one propstat. `found` is copied into
    // `resource` only when its status reports 200, so properties the server lists as 404 are
    // dropped.
    DavResource resource, found;
    QString status;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView ns = reader.namespaceUri();
        const QStringView name = reader.name();
        if (reader.isStartElement()) {
            if (ns == davNs && name == u"response") resource = DavResource();
            else if (ns == davNs && name == u"propstat") {
                found = DavResource();
                status.clear();
            }
            else if (ns == davNs && name == u"href" && resource.href.isEmpty()) resource.href = reader.readElementText().trimmed();
            else if (ns == davNs && name == u"status") status = reader.readElementText();
            else if (ns == davNs && name == u"getetag") found.etag = reader.readElementText().trimmed().toUtf8();
            else if (ns == davNs && name == u"getcontenttype") found.contentType = reader.readElementText().trimmed();
            else if (ns == davNs && name == u"collection") found.collection = true;
            else if (ns == cardNs && name == u"addressbook") found.addressBook = true;
            else if (ns == cardNs && name == u"address-data") found.addressData = reader.readElementText().toUtf8();
        } else if (reader.isEndElement()) {
            // A status line such as "HTTP/1.1 200 OK" contains " 200". If several propstats report
            // 200, the last one replaces all fields, even with empty ones.
            if (ns == davNs && name == u"propstat" && status.contains(QStringLiteral(" 200"))) {
                resource.etag = found.etag;
                resource.contentType = found.contentType;
                resource.collection = found.collection;
                resource.addressBook = found.addressBook;
                resource.addressData = found.addressData;
            } else if (ns == davNs && name == u"response") {
                resources.append(resource);
            }
        }
    }
    if (reader.hasError())
        throw Error(QStringLiteral("Ответ сервера адресной книги не читается: %1").arg(reader.errorString()));
    return resources;
}

// Decodes the path and ends it with a slash, for example /dav/book%20one gives "/dav/book one/".
QString normalizedPath(const QUrl& url) {
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

QUrl asCollection(QUrl url) {
    if (!url.path().endsWith(u'/')) url.setPath(url.path() + u'/');
    return url;
}

// Depth 0 asks about the resource itself; Depth 1 also asks about its direct members.
const HttpHeaders xmlHeaders(const char* depth) {
    return {{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", depth}};
}

QString defaultStateFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Veltov/carddav"));
}

} // namespace

CardDavStore::CardDavStore(const QUrl& addressBook, const QString& user, PasswordKeeper& keeper, AskPassword ask,
                           const QString& stateFolder)
    : collection(asCollection(addressBook)),
      stateFolder(stateFolder.isEmpty() ? defaultStateFolder() : stateFolder),
      http(QStringLiteral("carddav"), collection, user, keeper, std::move(ask)) {}

QString CardDavStore::description() const { return collection.toDisplayString(QUrl::RemoveUserInfo); }

HttpReply CardDavStore::expect(const QByteArray& method, const QUrl& url, const QByteArray& body,
                               const HttpHeaders& headers, std::initializer_list<int> accepted) {
    HttpReply reply = http.send(method, url, body, headers);
    if (!reply.failure.isEmpty() || std::find(accepted.begin(), accepted.end(), reply.status) == accepted.end())
        throw Error(QStringLiteral("Сервер адресной книги ответил на %1 %2: %3")
                        .arg(QString::fromLatin1(method), url.toDisplayString(QUrl::RemoveUserInfo), reply.describe()));
    return reply;
}

void CardDavStore::logOn() {
    if (!collection.isValid() || !collection.scheme().startsWith(QStringLiteral("http")))
        throw Error(QStringLiteral("Адрес адресной книги «%1» не годится: нужен адрес http:// или https://")
                        .arg(collection.toDisplayString()));
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/></d:prop></d:propfind>";
    // The address is an address book when any response carries the CardDAV addressbook resource
    // type.
    const HttpReply reply = expect("PROPFIND", collection, body, xmlHeaders("0"), {207});
    for (const DavResource& r : parseMultistatus(reply.body))
        if (r.addressBook) return;
    throw Error(QStringLiteral("По адресу %1 нет адресной книги CardDAV").arg(description()));
}

// The cards of the collection: their addresses and versions first, then their
// texts in one multiget.
QList<StoredCard> CardDavStore::readCards() {
    const QByteArray listing = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propfind xmlns:d=\"DAV:\"><d:prop>"
                               "<d:resourcetype/><d:getetag/><d:getcontenttype/></d:prop></d:propfind>";
    const HttpReply listed = expect("PROPFIND", collection, listing, xmlHeaders("1"), {207});
    QStringList hrefs;
    for (const DavResource& r : parseMultistatus(listed.body)) {
        // Skips collections and anything outside this collection. A member counts as a card when
        // its content type is vCard or its name ends in .vcf, for servers that give no type.
        if (r.collection || !isOwnCard(collection.resolved(QUrl::fromEncoded(r.href.toUtf8())))) continue;
        if (r.contentType.startsWith(QStringLiteral("text/vcard")) || r.href.endsWith(QStringLiteral(".vcf"))) hrefs.append(r.href);
    }
    if (hrefs.isEmpty()) return {};
    std::sort(hrefs.begin(), hrefs.end());
    QByteArray multiget = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                          "<d:prop><d:getetag/><c:address-data/></d:prop>";
    // Hrefs are escaped to be valid XML text, and the reader unescapes them in the answer, so the
    // hrefs sent back compare equal to the ones listed.
    for (const QString& href : std::as_const(hrefs)) multiget += "<d:href>" + href.toHtmlEscaped().toUtf8() + "</d:href>";
    multiget += "</c:addressbook-multiget>";
    const HttpReply read = expect("REPORT", collection, multiget, xmlHeaders("1"), {207});
    QList<StoredCard> cards;
    // Only responses whose href was asked for are kept. The cards are then sorted by href.
    for (const DavResource& r : parseMultistatus(read.body))
        if (hrefs.contains(r.href)) cards.append({.key = r.href, .etag = r.etag, .text = r.addressData});
    std::sort(cards.begin(), cards.end(), [](const StoredCard& a, const StoredCard& b) { return a.key < b.key; });
    return cards;
}

bool CardDavStore::isOwnCard(const QUrl& url) const {
    const QString path = url.path(QUrl::FullyDecoded);
    const QString own = normalizedPath(collection);
    // For /dav/book/ on the same origin, /dav/book/a.vcf passes. /dav/book/ itself and
    // /dav/book/sub/a.vcf do not.
    return sameOrigin(url, collection) && path.startsWith(own) && path.size() > own.size()
        && !path.mid(own.size()).contains(u'/');
}

QString CardDavStore::cardName(const StoredCard& card) const {
    // Takes the last decoded segment, for example a%20b.vcf gives "a b.vcf".
    return QUrl::fromEncoded(card.key.toUtf8()).path(QUrl::FullyDecoded).section(u'/', -1);
}

QString CardDavStore::writtenCardsFile() const {
    // Named by the first 32 hex digits of the SHA-256 of the address without user info. Each
    // address book gets its own file, and that file is the same whichever user logs on.
    const QByteArray id = QCryptographicHash::hash(collection.toString(QUrl::RemoveUserInfo).toUtf8(),
                                                   QCryptographicHash::Sha256).toHex().left(32);
    return QDir(stateFolder).filePath(QString::fromLatin1(id) + QStringLiteral(".written"));
}

// The card's ETag as the server lists it, for a server that gives none with a PUT.
QByteArray CardDavStore::etagOf(const QUrl& card) {
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop></d:propfind>";
    // Uses http.send instead of expect, so any failure gives an empty ETag instead of throwing.
    const HttpReply reply = http.send("PROPFIND", card, body, xmlHeaders("0"));
    if (reply.status != 207 || !reply.failure.isEmpty()) return {};
    const QList<DavResource> found = parseMultistatus(reply.body);
    return found.isEmpty() ? QByteArray() : found.first().etag;
}

// A new card only where there is none (If-None-Match: *), a replacement only
// of the version read (If-Match); the server refuses either with 412.
std::optional<QByteArray> CardDavStore::writeCard(const QString& uid, const QByteArray& text, const QByteArray& replacing) {
    const QUrl url = collection.resolved(QUrl(cardFileName(uid)));
    const HttpHeaders headers{{"Content-Type", "text/vcard; charset=utf-8"},
                              replacing.isEmpty() ? qMakePair(QByteArray("If-None-Match"), QByteArray("*"))
                                                  : qMakePair(QByteArray("If-Match"), replacing)};
    // 412 is accepted here so that it returns as a refusal instead of throwing. An empty
    // `replacing` means a new card.
    const HttpReply reply = expect("PUT", url, text, headers, {200, 201, 204, 412});
    if (reply.status == 412) return std::nullopt;
    const QByteArray etag = reply.etag();
    // When the PUT answer has no ETag, a PROPFIND asks for it; that can still come back empty.
    return etag.isEmpty() ? etagOf(url) : etag;
}

// Deleted only as it was read: a card changed on the server meanwhile is refused (412) and stays.
bool CardDavStore::removeCard(const StoredCard& card) {
    HttpHeaders headers;
    if (!card.etag.isEmpty()) headers.append({"If-Match", card.etag});
    const HttpReply reply =
        expect("DELETE", collection.resolved(QUrl::fromEncoded(card.key.toUtf8())), {}, headers, {200, 204, 404, 412});
    // 404 counts as done, since the card is already gone; only 412 gives false.
    return reply.status != 412;
}

} // namespace tav::contacts
