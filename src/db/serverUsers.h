#pragma once
// The cooperative's people on a Firebird server: their logins, kept in the
// server's security database, and the roles of roles.sql that give them their
// rights in the cooperative's database. Done by SYSDBA (or another user with
// the server's admin rights).
#include "database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tav {

// A role a login can be given: its name in the database and in Russian.
struct CooperativeRole {
    QString name;      // "TAV_KASSIR"
    QString russian;   // "кассир"
};
const QList<CooperativeRole>& cooperativeRoles();
// The role named either way, in any case; throws Error naming the choices.
CooperativeRole cooperativeRole(const QString& named);

// The statements of roles.sql, comments and COMMIT left out.
QStringList rolesStatements();
// Creates the roles that are missing and grants each its rights (again).
void installRoles(Database& db);

// The login as the server will know it: ASCII letters in upper case, as the
// server folds a name typed at login; other letters (Cyrillic) as typed.
// Throws Error for a name the server could not take or a login could not type.
QString loginName(const QString& typed);

struct CooperativeUser {
    QString name;
    QStringList roles;   // the cooperative's roles granted to it
};

// Every change runs in an attachment of its own, committed as it closes: the
// server keeps a change of its users only then. `admin` is the connection of
// the cooperative's database as SYSDBA.
class ServerUsers {
public:
    explicit ServerUsers(ConnectParams admin);

    // A new login with the role; the roles are installed first when missing.
    void add(const QString& name, const QString& password, const CooperativeRole& role);
    void setPassword(const QString& name, const QString& password);
    // The login goes, and with it the roles granted to it in this database.
    void remove(const QString& name);
    QList<CooperativeUser> list() const;

private:
    void run(const QStringList& statements) const;
    std::unique_ptr<Database> attach() const;
    static bool exists(Database& db, const QString& login);

    ConnectParams params;
};

} // namespace tav
