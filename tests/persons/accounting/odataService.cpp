/*
 * Serves the counterparty catalog over OData on loopback for the export tests. respond runs on the
 * listener's thread and holds the mutex for the whole request. answer checks the Basic login and
 * the path, decodes the query, reads JSON bodies, records the request and requires $format=json.
 * handle then serves the service document, a lookup by code, creation, and reading or patching by
 * guid. catalog and requests are the state the tests read and change between requests; every
 * failure comes back as an odata.error object.
 */
#include "odataService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

namespace tav::test {

namespace {

// The trailing slash separates the service root from entity paths. Its chopped form, without the
// slash, is accepted as the root too.
const QString basePath = QStringLiteral("/buh/odata/standard.odata/");
const QString entitySet = QStringLiteral("Catalog_Контрагенты");
// A body naming any other attribute is refused with 400.
const QStringList attributes{QStringLiteral("Ref_Key"), QStringLiteral("Code"), QStringLiteral("Description"),
                             QStringLiteral("НаименованиеПолное"), QStringLiteral("ИНН"), QStringLiteral("DeletionMark")};

QJsonObject error(const QString& message) {
    return {{QStringLiteral("odata.error"),
             QJsonObject{{QStringLiteral("code"), QStringLiteral("-1")},
                         {QStringLiteral("message"), QJsonObject{{QStringLiteral("lang"), QStringLiteral("ru")},
                                                                 {QStringLiteral("value"), message}}}}}};
}

} // namespace

// The listener is the last member, so it is built after the state it serves and stops before that
// state goes.
ODataService::ODataService(QString login, QString secret)
    : user(std::move(login)), password(std::move(secret)),
      listener([this](const RecordedRequest& request) { return respond(request); }) {}

QString ODataService::connectionString() const {
    // The user is percent-encoded, so a Cyrillic login turns into UTF-8 escapes. The password
    // never appears in the string.
    const QString login = user.isEmpty() ? QString() : QString::fromLatin1(QUrl::toPercentEncoding(user)) + u'@';
    return QStringLiteral("http://") + login + QStringLiteral("127.0.0.1:%1").arg(listener.port()) + basePath.chopped(1);
}

// The pointer points into catalog and stays valid only until catalog changes size.
QJsonObject* ODataService::findByCode(const QString& code) {
    for (QJsonObject& element : catalog)
        if (element.value(QStringLiteral("Code")).toString() == code) return &element;
    return nullptr;
}

QJsonObject* ODataService::findByGuid(const QString& guid) {
    for (QJsonObject& element : catalog)
        if (element.value(QStringLiteral("Ref_Key")).toString() == guid) return &element;
    return nullptr;
}

QJsonObject& ODataService::add(const QString& code, const QString& name, const QString& fullName, const QString& taxNumber) {
    // Ref_Key is a fresh lowercase UUID without braces: 36 characters, the form the element path
    // pattern in handle accepts.
    catalog.append({{QStringLiteral("Ref_Key"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {QStringLiteral("Code"), code},
                    {QStringLiteral("Description"), name},
                    {QStringLiteral("НаименованиеПолное"), fullName},
                    {QStringLiteral("ИНН"), taxNumber},
                    {QStringLiteral("DeletionMark"), false}});
    return catalog.last();
}

HttpResponse ODataService::respond(const RecordedRequest& request) {
    // The lock spans the whole request, so catalog and requests never change halfway through an
    // answer.
    const std::lock_guard lock(mutex);
    const Answer a = answer(request.method, request.target.toLatin1(), request.headers, request.body);
    HttpResponse response{.status = a.status,
                          .body = QJsonDocument(a.body).toJson(QJsonDocument::Compact),
                          .contentType = "application/json;charset=utf-8"};
    // A 401 names the Basic scheme, so a client knows which login to send.
    if (a.status == 401) response.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"1C\"")));
    return response;
}

ODataService::Answer ODataService::answer(const QByteArray& method, const QByteArray& target,
                                          const QMap<QByteArray, QByteArray>& headers, const QByteArray& body) {
    if (!user.isEmpty()) {
        // For "buh" and "secret", this is "Basic " followed by the base64 of the UTF-8 bytes of
        // "buh:secret". Header names are looked up in lower case.
        const QByteArray expected = "Basic " + (user + u':' + password).toUtf8().toBase64();
        if (headers.value("authorization") != expected) return {401, error(QStringLiteral("Нет входа"))};
    }
    const QUrl url = QUrl::fromEncoded(target);
    const QString path = url.path(QUrl::FullyDecoded);
    // Requests refused for their login or path are not recorded.
    if (!path.startsWith(basePath) && path != basePath.chopped(1)) return {404, error(QStringLiteral("Нет пути"))};
    // The path is what follows the base, and it is empty for the service root.
    Request request{method, path.mid(basePath.size()), {}, {}};
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) request.query.insert(name, value);
    if (method == "POST" || method == "PATCH") {
        if (!headers.value("content-type").startsWith("application/json"))
            return {400, error(QStringLiteral("Нужен JSON"))};
        // A body that is not a JSON object becomes an empty object.
        request.body = QJsonDocument::fromJson(body).object();
    }
    // The request is recorded before the $format check, so requests lacking it still show up.
    requests.append(request);
    if (request.query.value(QStringLiteral("$format")) != u"json") return {400, error(QStringLiteral("Нужен $format=json"))};
    return handle(request);
}

ODataService::Answer ODataService::handle(const Request& r) {
    static const QRegularExpression element(QStringLiteral("^Catalog_Контрагенты\\(guid'([0-9a-f-]{36})'\\)$"));
    // A quoted code in which a doubled quote stands for one. 'O''Neil' captures O''Neil, which the
    // replace below turns into O'Neil.
    static const QRegularExpression byCode(QStringLiteral("^Code eq '((?:[^']|'')*)'$"));
    // The service document lists the one entity set.
    if (r.method == "GET" && r.path.isEmpty()) {
        return {200, {{QStringLiteral("value"),
                       QJsonArray{QJsonObject{{QStringLiteral("name"), entitySet}, {QStringLiteral("url"), entitySet}}}}}};
    }
    for (const QString& name : r.body.keys())
        if (!attributes.contains(name)) return {400, error(QStringLiteral("Нет реквизита ") + name)};
    const QString code = r.body.value(QStringLiteral("Code")).toString();
    if (r.method == "GET" && r.path == entitySet) {
        const QRegularExpressionMatch m = byCode.match(r.query.value(QStringLiteral("$filter")));
        if (!m.hasMatch()) return {400, error(QStringLiteral("Неизвестный отбор"))};
        QJsonArray found;
        // findByCode returns the first match, so the list holds at most one element.
        if (const QJsonObject* e = findByCode(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))))
            found.append(*e);
        return {200, {{QStringLiteral("value"), found}}};
    }
    if (r.method == "POST" && r.path == entitySet) {
        // The refusal comes before anything is added, so a refused code leaves the catalog
        // unchanged.
        if (!refusedCode.isEmpty() && code == refusedCode) return {500, error(QStringLiteral("Не удалось записать"))};
        // The new element starts blank, with its own Ref_Key and DeletionMark false. Only the
        // attributes sent overwrite those blanks.
        QJsonObject& made = add(QString(), QString(), QString(), QString());
        for (const QString& name : r.body.keys()) made.insert(name, r.body.value(name));
        return {201, made};
    }
    const QRegularExpressionMatch m = element.match(r.path);
    QJsonObject* found = m.hasMatch() ? findByGuid(m.captured(1)) : nullptr;
    if (!found) return {404, error(QStringLiteral("Объект не найден"))};
    if (r.method == "GET") return {200, *found};
    if (r.method == "PATCH") {
        // For PATCH, the refusal looks at the stored code, not the body.
        if (!refusedCode.isEmpty() && found->value(QStringLiteral("Code")).toString() == refusedCode)
            return {500, error(QStringLiteral("Не удалось записать"))};
        // Only the attributes sent change; the rest keep their values.
        for (const QString& name : r.body.keys()) found->insert(name, r.body.value(name));
        return {200, *found};
    }
    return {400, error(QStringLiteral("Неизвестный запрос"))};
}

} // namespace tav::test
