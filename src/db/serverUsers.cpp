/*
 * Manages the server's user accounts and the cooperative's two roles through an administrator
 * connection that uses no role. Each change first checks the typed name and password locally. It
 * then looks at the server through a short-lived attachment, and runs its statements through run,
 * which opens a fresh attachment for each batch. The roles and their grants come from the
 * roles.sql resource, stripped of comments and split at semicolons; installRoles puts them into
 * the database before a user is given a role. Logins have their ASCII letters upper-cased and are
 * quoted in SQL, so a login matches the name the server stores.
 */
#include "serverUsers.h"

#include "schemaChange.h"

#include <QFile>
#include <QRegularExpression>

namespace tav {

namespace {

// The server takes names of at most 31 bytes.
const int nameBytes = 31;

// Embedded quotes are doubled: a"b becomes "a""b". The case is kept, since a quoted name is taken
// exactly.
QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
// It's becomes 'It''s'.
QString quotedText(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// An empty password, or one with a control character, is refused before anything reaches the
// server.
void checkPassword(const QString& password) {
    if (password.isEmpty()) throw Error(QStringLiteral("Пароль не может быть пустым."));
    for (const QChar c : password)
        if (c.category() == QChar::Other_Control)
            throw Error(QStringLiteral("В пароле не должно быть управляющих символов (перевода строки, табуляции)."));
}

} // namespace

// This order is the order in which list() gives a user's roles.
const QList<CooperativeRole>& cooperativeRoles() {
    static const QList<CooperativeRole> roles{{QStringLiteral("TAV_KASSIR"), QStringLiteral("кассир")},
                                              {QStringLiteral("TAV_PRAVLENIE"), QStringLiteral("правление")}};
    return roles;
}

// Either the SQL name or the Russian word matches, in any case: "Кассир" and "tav_kassir" both
// give TAV_KASSIR. Otherwise the error names every choice.
CooperativeRole cooperativeRole(const QString& named) {
    QStringList choices;
    for (const CooperativeRole& role : cooperativeRoles()) {
        if (!named.compare(role.name, Qt::CaseInsensitive) || !named.compare(role.russian, Qt::CaseInsensitive))
            return role;
        choices << QStringLiteral("«%1» (%2)").arg(role.russian, role.name);
    }
    throw Error(QStringLiteral("Неизвестная роль «%1»: нужна %2").arg(named, choices.join(QStringLiteral(" или "))));
}

QStringList rolesStatements() {
    QFile file(QStringLiteral(":/db/roles.sql"));
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Не найден сценарий ролей roles.sql."));
    QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    text.remove(comment);
    QStringList statements;
    // Every semicolon ends a statement, so the script must not hold one inside a statement; empty
    // pieces and commit statements are dropped.
    for (const QString& statement : text.split(u';')) {
        const QString s = statement.trimmed();
        if (!s.isEmpty() && s.compare(QStringLiteral("commit"), Qt::CaseInsensitive)) statements.append(s);
    }
    return statements;
}

namespace {

// The tables the grants name that the database lacks: one made by an older
// program, before the change journal or the payment totals.
QStringList missingTables(Database& db, const QStringList& statements) {
    // Captures the object name that follows "on" in a grant. Names are checked upper-cased, the
    // form in which unquoted names are stored.
    static const QRegularExpression onTable(QStringLiteral("^grant\\s.+\\son\\s+([\\w$]+)\\s+to\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList missing;
    for (const QString& statement : statements) {
        const QRegularExpressionMatch m = onTable.match(statement);
        // Each table is checked once; statements that are not grants on a table are skipped.
        if (!m.hasMatch() || missing.contains(m.captured(1))) continue;
        if (!relationExists(db, m.captured(1).toUpper())) missing << m.captured(1);
    }
    return missing;
}

} // namespace

void installRoles(Database& db) {
    const QStringList statements = rolesStatements();
    // The check comes before any statement runs, so a database of an older program gets no part of
    // the roles.
    if (const QStringList missing = missingTables(db, statements); !missing.isEmpty())
        throw Error(QStringLiteral("В базе данных %1 нет таблиц %2: она сделана прежней версией программы. "
                                   "Сначала обновите ее: tav-mkdb --upgrade %1")
                        .arg(db.params().database, missing.join(QStringLiteral(", "))));
    QStringList existing;
    for (const QVariantList& row : db.select(QStringLiteral("select trim(rdb$role_name) from rdb$roles")))
        existing << row.value(0).toString();
    // A create role statement is skipped when the role already exists; every other statement,
    // grants included, runs on each install.
    static const QRegularExpression createRole(QStringLiteral("^create\\s+role\\s+(\\w+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : statements) {
        const QRegularExpressionMatch m = createRole.match(statement);
        if (m.hasMatch() && existing.contains(m.captured(1), Qt::CaseInsensitive)) continue;
        db.execute(statement);
    }
}

QString loginName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) throw Error(QStringLiteral("Имя пользователя не может быть пустым."));
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            throw Error(QStringLiteral("В имени пользователя «%1» можно писать только буквы, цифры, «_», «-» и «.».")
                            .arg(name));
    // The limit counts bytes, not characters: a Cyrillic letter takes two bytes in UTF-8, so 31
    // bytes fit 31 Latin letters or 15 Russian ones (31 / 2 rounded down).
    if (name.toUtf8().size() > nameBytes)
        throw Error(QStringLiteral("Имя пользователя «%1» слишком длинное: сервер принимает до %2 байт "
                                   "(%2 латинских букв или %3 русских).")
                        .arg(name)
                        .arg(nameBytes)
                        .arg(nameBytes / 2));
    QString login = name;
    // Only ASCII letters are upper-cased: "ivanov.Пётр" becomes "IVANOV.Пётр".
    for (QChar& c : login)
        if (c.unicode() < 0x80) c = c.toUpper();
    return login;
}

// The role is cleared so that every attachment made here uses the administrator's own rights.
ServerUsers::ServerUsers(ConnectParams admin) : params(std::move(admin)) { params.role.clear(); }

// The statements run in the given order on one new attachment, which ends when db goes out of
// scope.
void ServerUsers::run(const QStringList& statements) const {
    const auto db = attach();
    for (const QString& statement : statements) db->execute(statement);
}

std::unique_ptr<Database> ServerUsers::attach() const {
    auto db = std::make_unique<Database>();
    db->open(params);
    return db;
}

// `login` is compared as is, so it must already be in the form loginName gives.
bool ServerUsers::exists(Database& db, const QString& login) {
    return db.selectValue(QStringLiteral("select count(*) from sec$users where sec$user_name = :name"), {{"name", login}})
               .toInt() > 0;
}

void ServerUsers::add(const QString& name, const QString& password, const CooperativeRole& role) {
    const QString login = loginName(name);
    checkPassword(password);
    {
        // This checking attachment ends with the block, before the statements below open their
        // own.
        const auto db = attach();
        if (exists(*db, login)) throw Error(QStringLiteral("Пользователь «%1» на сервере уже есть.").arg(login));
        // The roles are put into the database first, because the grant below needs the role to
        // exist.
        installRoles(*db);
    }
    // Creating the user and granting the role are two separate runs, so a failed grant leaves the
    // user created without the role.
    run({QStringLiteral("create user %1 password %2").arg(quotedName(login), quotedText(password))});
    run({QStringLiteral("grant %1 to %2").arg(role.name, quotedName(login))});
}

void ServerUsers::setPassword(const QString& name, const QString& password) {
    const QString login = loginName(name);
    checkPassword(password);
    // The temporary attachment from attach() lives only until the end of this statement.
    if (!exists(*attach(), login)) throw Error(QStringLiteral("Пользователя «%1» на сервере нет.").arg(login));
    run({QStringLiteral("alter user %1 password %2").arg(quotedName(login), quotedText(password))});
}

void ServerUsers::remove(const QString& name) {
    const QString login = loginName(name);
    // The comparison comes after upper-casing, so "sysdba" is refused too.
    if (login == QStringLiteral("SYSDBA")) throw Error(QStringLiteral("Пользователя SYSDBA удалить нельзя."));
    QStringList revokes;
    {
        const auto db = attach();
        if (!exists(*db, login)) throw Error(QStringLiteral("Пользователя «%1» на сервере нет.").arg(login));
        // A role the login does not have is only a warning of the server.
        for (const CooperativeRole& role : cooperativeRoles())
            if (roleExists(*db, role.name)) revokes << QStringLiteral("revoke %1 from %2").arg(role.name, quotedName(login));
    }
    // The roles are revoked before the user is dropped.
    if (!revokes.isEmpty()) run(revokes);
    run({QStringLiteral("drop user %1").arg(quotedName(login))});
}

// The users come from one query and every role grant to a user from a second one. Each user is
// matched against (name, role) pairs: a grant ("IVANOV", "TAV_KASSIR") gives IVANOV the roles
// [TAV_KASSIR]. Roles outside cooperativeRoles are not shown.
QList<CooperativeUser> ServerUsers::list() const {
    const auto db = attach();
    QList<CooperativeUser> users;
    for (const QVariantList& row : db->select(QStringLiteral("select trim(sec$user_name) from sec$users order by 1")))
        users.append({row.value(0).toString(), {}});
    // Roles granted to users (user type 8), in the order the roles are listed.
    const QList<QVariantList> grants = db->select(QStringLiteral(
        "select trim(rdb$user), trim(rdb$relation_name) from rdb$user_privileges "
        "where rdb$privilege = 'M' and rdb$user_type = 8"));
    for (CooperativeUser& user : users)
        for (const CooperativeRole& role : cooperativeRoles())
            if (grants.contains(QVariantList{user.name, role.name})) user.roles << role.name;
    return users;
}

} // namespace tav
