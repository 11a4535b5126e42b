#pragma once
// The program's one database connection.
#include "dbError.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace Firebird { class IAttachment; class ITransaction; class FbException; }

namespace tav {

class Statement;
struct BlobId;
class ServerCalls;
class ServerWaitView;
struct ServerStatus;

struct ConnectParams {
    QString database;                       // a file path, or host/port:path
    QString user = QStringLiteral("SYSDBA");
    QString password;                       // empty: none is sent
    QString role;
    QString charset = QStringLiteral("WIN1251");
    int connectTimeout = 15;                // seconds a server has to answer a connect; 0: the library's default
};

// Opened once at start-up and kept open for the whole run. Reads run in a
// read-only read-committed transaction that stays open (the server never
// waits for such a transaction to collect garbage); every write runs in a
// short write transaction of its own, committed at once (WriteTransaction),
// so that nothing is held open while the user types. A reading whose rows
// carry text blobs runs in a read-only snapshot of its own, so that the notes
// of the rows read stay until they are read.
//
// Every call to the server runs on the connection's own thread (ServerCalls):
// a server that does not answer is shown waiting, and given up as lost after
// the connect time-out. When the server is lost, every call fails at once and
// connectionLost is emitted (once per loss); reconnect() opens a new
// attachment, after which every statement prepares itself again when next used.
class Database final : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    void open(const ConnectParams& params);   // throws DbError
    void create(const ConnectParams& params); // a new, empty database, then open
    void close();
    bool isOpen() const;
    // A new attachment with the same parameters; throws DbError while the
    // server is still away (the connection then stays closed).
    void reconnect();
    bool isConnectionLost() const { return lost; }
    // Grows with every attachment: statements prepared under another one prepare again.
    quint64 generation() const { return attachments; }
    const ConnectParams& params() const { return connectParams; }
    QString userName() const;                  // as the server knows it (upper case)
    QString roleName() const;                  // the current role, empty for none
    bool isAdministrator() const { return userName() == QStringLiteral("SYSDBA"); }

    std::unique_ptr<Statement> prepare(const QString& sql);

    // Runs a call to the server on the connection's own thread while this one
    // waits; a wait longer than a few seconds is shown by the view, which may
    // stop the call (see ServerCalls). Rethrows what the call threw.
    void call(const std::function<void()>& job);
    ServerCalls& serverCalls();
    void setWaitView(ServerWaitView* view, int showAfterMs = 3000);

    // One-shot helpers; parameters by name. select and selectValue read (in
    // the read-only transaction unless a write transaction is open);
    // execute writes and commits at once (or joins the write transaction open).
    QList<QVariantList> select(const QString& sql, const QVariantMap& params = {});
    QVariant selectValue(const QString& sql, const QVariantMap& params = {});
    void execute(const QString& sql, const QVariantMap& params = {});

    // The precision a fixed-point column is declared with (9 for NUMERIC(9,2));
    // 0 when the column is not a table's.
    int declaredPrecision(const QString& relation, const QString& field);

    // The next value of a generator (the name is one of the program's own).
    qint64 nextValue(const QString& generator, int step = 1);

    QByteArray readBlob(const BlobId& id);

    // Translates a failure of a call on this connection; marks the connection
    // lost when the server is gone.
    DbError translate(const Firebird::FbException& failure);
    DbError translate(const ServerStatus& status);

    Firebird::IAttachment* attachment() const;
    // The transaction statements run in now: the open write transaction, else the read-only one.
    Firebird::ITransaction* transaction() const;
    bool isWriting() const { return openWrite() != nullptr; }

signals:
    void connectionLost(const QString& message);
    void reconnected();

private:
    friend class WriteTransaction;
    Firebird::ITransaction* openWrite() const;
    void setOpenWrite(Firebird::ITransaction* transaction);
    void attach(const ConnectParams& params, bool create);
    QString registeredMessage(const QString& constraint);
    bool answers();

    struct Handles;
    std::unique_ptr<Handles> handles;
    ConnectParams connectParams;
    QString user;
    QString role;
    bool lost = false;
    quint64 attachments = 0;
    QHash<QString, int> precisions;   // by TABLE.COLUMN, read once per connection
};

} // namespace tav
