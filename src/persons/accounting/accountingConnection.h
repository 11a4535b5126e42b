#pragma once
// The accounting database as its catalogs: connect, a catalog's manager,
// find an element by code, the empty reference and the text form of a
// reference, an element's object, a new element, attribute writes and store.
// Reached through the accounting system's standard OData REST interface
// (a catalog is the entity set "Catalog_" + its name).
#include "httpClient.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace tav::accounting {

class Connection;

// A reference to an element; its text form is the element's GUID, all zeros for the empty reference.
struct Reference {
    QString guid;
};

inline const QString emptyGuid = QStringLiteral("00000000-0000-0000-0000-000000000000");

// An element's object: attributes written by their names in the accounting
// system ("Код", "Наименование", "НаименованиеПолное", "ИНН", ...).
class CatalogObject final {
public:
    void set(const QString& attribute, const QVariant& value);
    QVariant get(const QString& attribute) const;
    // Stores the element: a new one is created, an existing one gets the attributes set since it was read.
    void write();
    Reference reference() const { return {guid}; }

private:
    friend class CatalogManager;
    CatalogObject(Connection& connection, QString entitySet, QString guid, QJsonObject read);

    Connection* connection;
    QString entitySet;
    QString guid;            // empty for a new element until it is stored
    QJsonObject values;      // as read
    QJsonObject changed;     // set since
};

class CatalogManager final {
public:
    // The element with this code; the empty reference when there is none.
    // The service keeps no hierarchy of codes, so the full code is the code.
    Reference findByCode(const QString& code, bool fullCode = true);
    Reference emptyReference() const { return {emptyGuid}; }
    CatalogObject getObject(const Reference& reference);
    CatalogObject createElement();

private:
    friend class Connection;
    CatalogManager(Connection& connection, QString entitySet) : connection(&connection), entitySet(std::move(entitySet)) {}
    Connection* connection;
    QString entitySet;
};

class Connection final {
public:
    // `connectionString`: the service's base address, with the user in it
    // ("https://buh@server/base/odata/standard.odata"). A password written
    // into the address is refused: it is asked for, or taken from the keyring.
    static std::unique_ptr<Connection> connect(const QString& connectionString, PasswordKeeper& keeper, AskPassword ask);
    ~Connection();   // releases the connection

    // The manager of a catalog (`Справочники.<name>`); throws when the
    // service does not publish it.
    CatalogManager catalog(const QString& name);
    QString xmlString(const Reference& reference) const { return reference.guid; }

    // The answer of a request to the service, as JSON; throws tav::Error with
    // what was asked and what came back unless the status is one of `accepted`.
    QJsonObject request(const QByteArray& method, const QString& path, const QList<QPair<QString, QString>>& query,
                        const QJsonObject& body, std::initializer_list<int> accepted);

private:
    Connection(const QUrl& base, const QString& user, PasswordKeeper& keeper, AskPassword ask);

    QUrl base;   // ends with "/", no user
    HttpClient http;
    QStringList entitySets;
};

// The name of an attribute in the service: the standard attributes have
// names of their own there ("Код" is "Code"), the others keep theirs.
QString serviceAttribute(const QString& attribute);

} // namespace tav::accounting
