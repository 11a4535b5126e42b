/*
 * Talks JSON to the accounting service's OData interface. connect checks the address, moves the
 * user into the HTTP client and reads the service document to learn the published entity sets. A
 * catalog's manager finds, reads and creates element objects. Each object keeps the values it read
 * and the changes set since, and write sends only the changes. Every call goes through
 * Connection::request, which turns a failure or an unexpected status into a tav::Error.
 */
#include "accountingConnection.h"

#include "error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace tav::accounting {

namespace {

// Asks the service for JSON. Plain reads and writes pass it as their whole query; findByCode takes
// its first item before the other options.
const QList<QPair<QString, QString>> json{{QStringLiteral("$format"), QStringLiteral("json")}};

// An OData string literal: apostrophes doubled.
QString literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The address of one element relative to the base, for example Catalog_Контрагенты(guid'<guid>').
// The GUID is inserted as is.
QString elementPath(const QString& entitySet, const QString& guid) {
    return QStringLiteral("%1(guid'%2')").arg(entitySet, guid);
}

// The service's own explanation of a refusal, when it gives one.
QString serviceMessage(const QByteArray& body) {
    // Expects the shape {"odata.error":{"message":{"value":...}}}. A body that is not JSON, or
    // lacks any level of it, yields an empty string, so the caller appends nothing.
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("odata.error")).toObject();
    return error.value(QStringLiteral("message")).toObject().value(QStringLiteral("value")).toString();
}

bool isGuid(const QString& text) {
    // Accepts only the 8-4-4-4-12 hex form without braces, in either letter case.
    static const QRegularExpression form(QStringLiteral("^[0-9a-fA-F]{8}-([0-9a-fA-F]{4}-){3}[0-9a-fA-F]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace

QString serviceAttribute(const QString& attribute) {
    static const QList<QPair<QString, QString>> standard{
        {QStringLiteral("Код"), QStringLiteral("Code")},
        {QStringLiteral("Наименование"), QStringLiteral("Description")},
        {QStringLiteral("ПометкаУдаления"), QStringLiteral("DeletionMark")},
        {QStringLiteral("Родитель"), QStringLiteral("Parent_Key")},
        {QStringLiteral("Ссылка"), QStringLiteral("Ref_Key")},
    };
    // The match is exact and linear, so any name not in the table is sent to the service
    // unchanged.
    for (const auto& [own, service] : standard)
        if (own == attribute) return service;
    return attribute;
}

Connection::Connection(const QUrl& address, const QString& user, PasswordKeeper& keeper, AskPassword ask)
    : base(address), http(QStringLiteral("odata"), address, user, keeper, std::move(ask)) {}

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::connect(const QString& connectionString, PasswordKeeper& keeper, AskPassword ask) {
    const QString text = connectionString.trimmed();
    if (text.isEmpty())
        throw Error(QStringLiteral("Не указан адрес базы 1С (раздел «1С», значение «База» в настройках)"));
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        throw Error(QStringLiteral("Адрес базы 1С «%1» не годится: нужен адрес http:// или https:// "
                                   "опубликованного интерфейса OData")
                        .arg(text));
    if (!url.password().isEmpty())
        throw Error(QStringLiteral("В адресе базы 1С записан пароль: уберите его из настроек, "
                                   "программа спросит пароль сама"));
    const QString user = url.userName();
    // The user goes to the HTTP client, so the base address carries no credentials into requests
    // or error messages.
    url.setUserInfo({});
    // The trailing slash makes resolved() add paths below the base. Without it, …/standard.odata
    // resolved with Catalog_X would give …/odata/Catalog_X.
    if (!url.path().endsWith(u'/')) url.setPath(url.path() + u'/');
    std::unique_ptr<Connection> connection(new Connection(url, user, keeper, std::move(ask)));
    // The service document lists the published entity sets; reading it checks the address and the login.
    const QJsonObject service = connection->request("GET", QString(), json, {}, {200});
    // A document without a value array leaves the list empty, and then every catalog() call
    // throws.
    for (const QJsonValue set : service.value(QStringLiteral("value")).toArray())
        connection->entitySets.append(set.toObject().value(QStringLiteral("name")).toString());
    return connection;
}

CatalogManager Connection::catalog(const QString& name) {
    const QString set = QStringLiteral("Catalog_") + name;
    if (!entitySets.contains(set))
        throw Error(QStringLiteral("Справочник «%1» не опубликован в интерфейсе OData базы 1С").arg(name));
    return CatalogManager(*this, set);
}

QJsonObject Connection::request(const QByteArray& method, const QString& path, const QList<QPair<QString, QString>>& query,
                                const QJsonObject& body, std::initializer_list<int> accepted) {
    // An empty path resolves to the base itself, which is how connect reads the service document.
    QUrl url = base.resolved(QUrl(path));
    QStringList parts;
    // Each value is percent-encoded before joining, and the joined string is set tolerantly. So a
    // filter such as Code eq 'A&B' travels as one parameter instead of splitting at the ampersand.
    for (const auto& [name, value] : query) parts.append(name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(parts.join(u'&'), QUrl::TolerantMode);
    HttpHeaders headers{{"Accept", "application/json"}};
    QByteArray payload;
    // Only POST and PATCH carry a body; for GET the passed body is ignored.
    if (method == "POST" || method == "PATCH") {
        headers.emplaceBack("Content-Type", "application/json; charset=utf-8");
        payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    const HttpReply reply = http.send(method, url, payload, headers);
    if (!reply.failure.isEmpty() || std::find(accepted.begin(), accepted.end(), reply.status) == accepted.end()) {
        QString message = QStringLiteral("Сервис 1С ответил на %1 %2: %3")
                              .arg(QString::fromLatin1(method), url.toDisplayString(QUrl::RemoveUserInfo), reply.describe());
        if (const QString why = serviceMessage(reply.body); !why.isEmpty()) message += QStringLiteral(": ") + why;
        throw Error(message);
    }
    // An accepted answer with no body, such as a 204 to a PATCH, gives an empty object rather than
    // a parse error.
    if (reply.body.trimmed().isEmpty()) return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    if (!document.isObject())
        throw Error(QStringLiteral("Ответ сервиса 1С на %1 %2 не читается: %3")
                        .arg(QString::fromLatin1(method), url.toDisplayString(QUrl::RemoveUserInfo), parseError.errorString()));
    return document.object();
}

// Selects only Ref_Key of the rows whose Code equals the quoted code, and ignores the flag. When
// several rows match, the first one listed is taken.
Reference CatalogManager::findByCode(const QString& code, bool) {
    const QJsonObject found = connection->request(
        "GET", entitySet,
        {json.first(), {QStringLiteral("$select"), QStringLiteral("Ref_Key")},
         {QStringLiteral("$filter"), QStringLiteral("Code eq ") + literal(code)}},
        {}, {200});
    const QJsonArray rows = found.value(QStringLiteral("value")).toArray();
    if (rows.isEmpty()) return emptyReference();
    const QString guid = rows.first().toObject().value(QStringLiteral("Ref_Key")).toString();
    // Checked because elementPath later inserts it unescaped. It is lowered so references compare
    // in one case.
    if (!isGuid(guid)) throw Error(QStringLiteral("Сервис 1С вернул ссылку «%1», это не GUID").arg(guid));
    return {guid.toLower()};
}

CatalogObject CatalogManager::getObject(const Reference& reference) {
    if (reference.guid == emptyGuid) throw Error(QStringLiteral("Пустая ссылка не указывает на элемент справочника"));
    return CatalogObject(*connection, entitySet, reference.guid,
                         connection->request("GET", elementPath(entitySet, reference.guid), json, {}, {200}));
}

// Makes no request: with no guid and no values, the first write creates the element.
CatalogObject CatalogManager::createElement() { return CatalogObject(*connection, entitySet, QString(), {}); }

CatalogObject::CatalogObject(Connection& c, QString set, QString id, QJsonObject read)
    : connection(&c), entitySet(std::move(set)), guid(std::move(id)), values(std::move(read)) {}

// The name is mapped first, so set("Код") and get("Code") reach the same field. The value goes to
// the values read and to the pending changes.
void CatalogObject::set(const QString& attribute, const QVariant& value) {
    const QString name = serviceAttribute(attribute);
    values.insert(name, QJsonValue::fromVariant(value));
    changed.insert(name, QJsonValue::fromVariant(value));
}

QVariant CatalogObject::get(const QString& attribute) const { return values.value(serviceAttribute(attribute)).toVariant(); }

void CatalogObject::write() {
    // A new element is POSTed with only the attributes set, and the entity the service returns
    // supplies the guid and replaces the values. An existing one is PATCHed with its changes, and
    // with none no request is made.
    if (guid.isEmpty()) {
        const QJsonObject created = connection->request("POST", entitySet, json, changed, {200, 201});
        guid = created.value(QStringLiteral("Ref_Key")).toString();
        values = created;
    } else if (!changed.isEmpty()) {
        connection->request("PATCH", elementPath(entitySet, guid), json, changed, {200, 204});
    }
    // After this, a second write with no new sets sends nothing.
    changed = {};
}

} // namespace tav::accounting
