#pragma once
// A small OData service on loopback that stands for the accounting
// database's published interface: it keeps the catalog "Контрагенты" in
// memory, answers the requests the export makes, refuses anything else
// (unknown attributes, filters, paths) and remembers every request. It
// answers on a thread of its own; the test reads and changes its state
// between requests only.
#include "loopbackListener.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QUrl>

#include <mutex>

namespace tav::test {

class ODataService final {
public:
    // With a user, every request must log in with Basic and this password.
    explicit ODataService(QString user = {}, QString password = {});

    // "http://[user@]127.0.0.1:port/buh/odata/standard.odata"
    QString connectionString() const;

    struct Request {
        QByteArray method;
        QString path;                    // after the service's base, decoded
        QMap<QString, QString> query;    // decoded
        QJsonObject body;
    };
    QList<Request> requests;
    QList<QJsonObject> catalog;          // the elements of "Контрагенты"
    QString refusedCode;                 // storing an element with this code fails as the system would

    QJsonObject* findByCode(const QString& code);
    QJsonObject& add(const QString& code, const QString& name, const QString& fullName, const QString& taxNumber);

private:
    struct Answer {
        int status = 200;
        QJsonObject body;
    };
    HttpResponse respond(const RecordedRequest& request);
    Answer answer(const QByteArray& method, const QByteArray& target, const QMap<QByteArray, QByteArray>& headers,
                  const QByteArray& body);
    Answer handle(const Request& request);
    QJsonObject* findByGuid(const QString& guid);

    QString user, password;
    std::mutex mutex;
    LoopbackListener listener;   // last: it stops before the state goes
};

} // namespace tav::test
