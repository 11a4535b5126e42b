#pragma once
// The program's one database connection with its default transaction.
#include "dbError.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace Firebird { class IAttachment; class ITransaction; class FbException; }

namespace tav {

class Statement;
struct BlobId;

struct ConnectParams {
    QString database;                       // a file path, or host/port:path
    QString user = QStringLiteral("SYSDBA");
    QString password;                       // empty: none is sent
    QString role;
    QString charset = QStringLiteral("WIN1251");
};

// Opened once at start-up and kept open for the whole run. Its default
// transaction (read-write, no wait, read committed with record versions) is
// started at connect and stays active: writes are committed with "commit
// retaining", which makes them visible to others at once and keeps the
// transaction's context open.
class Database final : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    void open(const ConnectParams& params);   // throws DbError
    void create(const ConnectParams& params); // a new, empty database, then open
    void close();
    bool isOpen() const;
    const ConnectParams& params() const { return connectParams; }
    QString userName() const;                  // as the server knows it (upper case)
    QString roleName() const;                  // the current role, empty for none
    bool isAdministrator() const { return userName() == QStringLiteral("SYSDBA"); }

    std::unique_ptr<Statement> prepare(const QString& sql);

    // One-shot helpers over the default transaction; parameters by name.
    QList<QVariantList> select(const QString& sql, const QVariantMap& params = {});
    QVariant selectValue(const QString& sql, const QVariantMap& params = {});
    void execute(const QString& sql, const QVariantMap& params = {});

    // The next value of a generator (the name is one of the program's own).
    qint64 nextValue(const QString& generator, int step = 1);

    QByteArray readBlob(const BlobId& id);

    void commitRetaining();
    void rollbackRetaining();

    // Translates a failure of a call on this connection; marks the connection
    // lost when the server is gone.
    DbError translate(const Firebird::FbException& failure);

    Firebird::IAttachment* attachment() const;
    Firebird::ITransaction* transaction() const;

signals:
    void connectionLost(const QString& message);

private:
    void attach(const ConnectParams& params, bool create);
    QString registeredMessage(const QString& constraint);

    struct Handles;
    std::unique_ptr<Handles> handles;
    ConnectParams connectParams;
    QString user;
    QString role;
};

} // namespace tav
