/*
 * Keeps one Firebird attachment and routes every server call through call(), which hands it to
 * ServerCalls. attach configures the stoppers and patience for the connect, opens the attachment
 * together with a long-lived read-only transaction, then resets them for normal work and reads the
 * session's user and role. Statements run in transaction(), which is the write transaction a
 * WriteTransaction guard registered through setOpenWrite, or else the reading one. Failures pass
 * through translate, which may ping the server; on a loss it sets lost and emits connectionLost
 * once, and the next attach clears the flag, bumps the generation and empties the precision cache.
 */
#include "database.h"

#include "errorTranslator.h"
#include "fb.h"
#include "fbValues.h"
#include "serverMessages.h"
#include "serverStoppers.h"
#include "statement.h"
#include "tcpKeepalive.h"
#include "transaction.h"

#include <QRegularExpression>
#include <ibase.h>

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace tav {

namespace fb {
namespace {
// The engine converts file names between UTF-8 and the character set of the
// C library's locale, which it fixes on its first use. Qt hands every name
// over as UTF-8 whatever the locale, so under a locale of plain ASCII
// (LANG=C, or a program that never set one) a Cyrillic file name would not
// convert: such a locale's characters become UTF-8 before the engine starts.
Firebird::IMaster* startEngine() {
    // nl_langinfo(CODESET) reports the codeset of the current LC_CTYPE. Only LC_CTYPE is switched,
    // so number and message formats stay as they were, and this has to happen before the master
    // interface is first obtained.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    return Firebird::fb_get_master_interface();
}
} // namespace

Firebird::IMaster* master() {
    // A function-local static: the locale check and the engine start run once on first use, the
    // language makes that initialization thread-safe, and later calls return the same pointer.
    static Firebird::IMaster* const instance = startEngine();
    return instance;
}
Firebird::IUtil* util() {
    static Firebird::IUtil* const instance = master()->getUtilInterface();
    return instance;
}
} // namespace fb

// attachment and reading are owned through Ref; writing is only borrowed from the WriteTransaction
// guard that owns it.
struct Database::Handles {
    fb::Ref<Firebird::IAttachment> attachment;
    fb::Ref<Firebird::ITransaction> reading;   // read-only, read committed, for the whole attachment
    Firebird::ITransaction* writing = nullptr;  // the open write transaction, owned by its guard
    SocketSet sockets;                          // the attachment's connections to the server
    ServerCalls calls;
};

Database::Database(QObject* parent) : QObject(parent), handles(std::make_unique<Handles>()) {}

Database::~Database() { close(); }

void Database::call(const std::function<void()>& job) { handles->calls.run(job); }
ServerCalls& Database::serverCalls() { return handles->calls; }
// Only the show delay is replaced; the other patience fields keep their current values.
void Database::setWaitView(ServerWaitView* view, int showAfterMs) {
    handles->calls.setView(view);
    ServerCalls::Patience patience = handles->calls.patience();
    patience.showAfterMs = showAfterMs;
    handles->calls.setPatience(patience);
}

namespace {

QByteArray connectionBlock(const ConnectParams& p, bool create) {
    fb::Status st;
    fb::Ref<Firebird::IXpbBuilder> dpb(fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
    // The file name and the login are UTF-8, whatever the locale: the engine
    // converts them to what the file system and the security database use.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty()) dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty()) dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, SQL_DIALECT_V6);
    // The time-out is sent only when positive, so 0 leaves the client library's default in force.
    if (p.connectTimeout > 0) dpb->insertInt(&st, isc_dpb_connect_timeout, p.connectTimeout);
    // Only when creating: the new database's default character set becomes the one the connection
    // uses.
    if (create) dpb->insertString(&st, isc_dpb_set_db_charset, p.charset.toLatin1().constData());
    // The bytes are copied out here because the builder is released when dpb goes out of scope.
    return QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(&st)), qsizetype(dpb->getBufferLength(&st)));
}

// The reading transaction: read only, read committed with record versions.
// The server starts such a transaction as already committed, so keeping it
// open does not hold back the collection of old record versions.
const unsigned char readTransactionBlock[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_nowait,
                                              isc_tpb_read_committed, isc_tpb_rec_version};

} // namespace

void Database::open(const ConnectParams& params) { attach(params, false); }

void Database::create(const ConnectParams& params) { attach(params, true); }

void Database::attach(const ConnectParams& params, bool create) {
    // An already open connection returns at once and ignores the new parameters, which is why
    // reconnect closes first.
    if (isOpen()) return;
    connectParams = params;
    // The TCP sockets open before the connect are noted so that newTcpSockets can tell which ones
    // this attachment added, and the connect's stoppers get them too.
    const SocketSet before = openTcpSockets();
    handles->calls.setStoppers(attachingStoppers(params, before));
    ServerCalls::Patience patience = handles->calls.patience();
    patience.lostAfterMs = 0;   // a connect has the client library's time-out
    handles->calls.setPatience(patience);
    Firebird::IAttachment* attached = nullptr;
    Firebird::ITransaction* reading = nullptr;
    try {
        call([&] {
            fb::Status st;
            const QByteArray dpb = connectionBlock(params, create);
            const auto* dpbBytes = reinterpret_cast<const unsigned char*>(dpb.constData());
            const QByteArray path = params.database.toUtf8();
            fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
            // opened holds the attachment as a Ref: if startTransaction throws, the Ref lets it
            // go. It passes to attached only after the transaction has started, and handles are
            // filled in after call returns, so a failed connect leaves isOpen() false.
            fb::Ref<Firebird::IAttachment> opened(
                create ? provider->createDatabase(&st, path.constData(), unsigned(dpb.size()), dpbBytes)
                       : provider->attachDatabase(&st, path.constData(), unsigned(dpb.size()), dpbBytes));
            handles->sockets = newTcpSockets(before);
            watchForDeadPeer(handles->sockets);
            reading = opened->startTransaction(&st, sizeof readTransactionBlock, readTransactionBlock);
            attached = opened.release();
        });
    } catch (const Firebird::FbException& e) {
        handles->calls.setStoppers({});
        throw translate(e);
    }
    handles->attachment.reset(attached);
    handles->reading.reset(reading);
    // A server that stays silent is given up after the connect time-out;
    // whether it answers at all is asked halfway, or once the wait is shown.
    const bool remote = !serverOf(params.database).isEmpty();
    // Example: a remote database with connectTimeout 15 and showAfterMs 3000 gives lostAfterMs
    // 15000, askAfterMs min(3000, 7500) = 3000, and max(1, 12000 / 1000) = 12 seconds for the
    // stoppers. A local file gives lostAfterMs 0, askAfterMs 0 and the floor of 1 second.
    patience.lostAfterMs = remote ? params.connectTimeout * 1000 : 0;
    handles->calls.setPatience(patience);
    const int askAfterMs = std::min(patience.showAfterMs, patience.lostAfterMs / 2);
    handles->calls.setStoppers(attachedStoppers(attached, params, handles->sockets,
                                                std::max(1, (patience.lostAfterMs - askAfterMs) / 1000)));
    // A new attachment clears lost, raises the generation so statements prepared under the old one
    // prepare again, and empties the per-connection precision cache.
    lost = false;
    ++attachments;
    precisions.clear();
    // This runs only after the handles are set, since select goes through prepare, which requires
    // isOpen(). The values come back padded, hence the trimming, and the server reports "NONE"
    // when no role is in use.
    const QVariantList who = select(QStringLiteral("select current_user, current_role from rdb$database")).value(0);
    user = who.value(0).toString().trimmed();
    role = who.value(1).toString().trimmed();
    if (role == QStringLiteral("NONE")) role.clear();
}

void Database::close() {
    // Closing twice is harmless. In the Firebird interface API a successful commit or detach
    // disposes of the object, so the Ref only lets go of the pointer; after a failure reset
    // releases it instead, and the error is swallowed.
    if (!handles->attachment) return;
    call([this] {
        fb::Status st;
        if (handles->reading) {
            try { handles->reading->commit(&st); (void)handles->reading.release(); }
            catch (const Firebird::FbException&) { handles->reading.reset(); }
        }
        try { handles->attachment->detach(&st); (void)handles->attachment.release(); }
        catch (const Firebird::FbException&) { handles->attachment.reset(); }
    });
    // writing is not touched here, so a write transaction's guard still owns its handle.
    handles->calls.setStoppers({});
}

// If attach throws, the connection stays closed and reconnected is not emitted.
void Database::reconnect() {
    close();
    attach(connectParams, false);
    emit reconnected();
}

bool Database::isOpen() const { return handles->attachment != nullptr; }
QString Database::userName() const { return user; }
QString Database::roleName() const { return role; }
Firebird::IAttachment* Database::attachment() const { return handles->attachment.get(); }
Firebird::ITransaction* Database::openWrite() const { return handles->writing; }
void Database::setOpenWrite(Firebird::ITransaction* transaction) { handles->writing = transaction; }

Firebird::ITransaction* Database::transaction() const {
    // While a write transaction is open, every read sees its uncommitted changes.
    return handles->writing ? handles->writing : handles->reading.get();
}

std::unique_ptr<Statement> Database::prepare(const QString& sql) {
    if (!isOpen()) throw DbError(DbError::Kind::LostConnection, QStringLiteral("Нет соединения с базой данных."));
    return std::make_unique<Statement>(*this, sql);
}

QList<QVariantList> Database::select(const QString& sql, const QVariantMap& params) {
    auto statement = prepare(sql);
    statement->setParams(params);
    return statement->fetchAll();
}

QVariant Database::selectValue(const QString& sql, const QVariantMap& params) {
    return select(sql, params).value(0).value(0);
}

// commit is reached only when the statement has run without throwing.
void Database::execute(const QString& sql, const QVariantMap& params) {
    WriteTransaction write(*this);
    auto statement = prepare(sql);
    statement->setParams(params);
    statement->execute();
    write.commit();
}

qint64 Database::nextValue(const QString& generator, int step) {
    // The generator name is spliced into the SQL text because an identifier cannot be a query
    // parameter. Only a letter followed by letters, digits, _ or $ passes, so no quote or space
    // can reach the statement.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(generator).hasMatch())
        throw Error(QStringLiteral("Недопустимое имя генератора: %1").arg(generator));
    return selectValue(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(step))
        .toLongLong();
}

// The cache is keyed as "TABLE.FIELD". A column that is not found reads as null, which toInt turns
// into 0, and that 0 is cached as well.
int Database::declaredPrecision(const QString& relation, const QString& field) {
    const QString key = relation + u'.' + field;
    const auto known = precisions.constFind(key);
    if (known != precisions.cend()) return *known;
    const int precision = selectValue(QStringLiteral("select f.rdb$field_precision from rdb$relation_fields r"
                                                     " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                                     " where r.rdb$relation_name = :relation and r.rdb$field_name = :field"),
                                      {{QStringLiteral("relation"), relation}, {QStringLiteral("field"), field}})
                              .toInt();
    precisions.insert(key, precision);
    return precision;
}

QByteArray Database::readBlob(const BlobId& id) {
    try {
        QByteArray bytes;
        // The transaction is taken on this thread before the call, so the blob is read in whatever
        // transaction is current at the moment of asking.
        Firebird::ITransaction* reading = transaction();
        call([&] { bytes = readBlobBytes(*this, reading, id); });
        return bytes;
    } catch (const Firebird::FbException& e) {
        throw translate(e);
    }
}

QString Database::registeredMessage(const QString& constraint) {
    try {
        return selectValue(QStringLiteral("select message_string from fib$error_messages "
                                          "where constraint_name = :name"),
                           {{QStringLiteral("name"), constraint}})
            .toString();
    } catch (const Error&) {
        // Any Error from the lookup yields an empty text, not only the missing-table case.
        return {};   // no table of messages in this database: the server's text serves
    }
}

DbError Database::translate(const Firebird::FbException& failure) { return translate(readStatus(failure.getStatus())); }

DbError Database::translate(const ServerStatus& status) {
    DbError error = tav::translate(status, [this](const QString& constraint) {
        // Registered messages are not looked up while closed or lost, since that lookup would be
        // one more call to a server that is gone.
        return isOpen() && !lost ? registeredMessage(constraint) : QString();
    });
    // Example: a failure translated as some other kind, but carrying a code that may mean a
    // dropped connection, triggers a ping; if the server does not answer, the error is rewritten
    // as LostConnection with the same codes.
    const bool unsure = std::any_of(error.codes.begin(), error.codes.end(), mayMeanLostConnection);
    if (error.kind != DbError::Kind::LostConnection && unsure && isOpen() && !lost && !answers())
        error = DbError(DbError::Kind::LostConnection, lostConnectionReason(status), status.text, {}, error.codes);
    // Only while attached: connectionLost is emitted on the first such failure, and lost stays
    // true until the next attach.
    if (error.kind == DbError::Kind::LostConnection && isOpen()) {
        error.text = QStringLiteral("Соединение с базой данных потеряно.");
        if (!lost) {
            lost = true;
            emit connectionLost(error.text);
        }
    }
    return error;
}

// Whether the server still answers on this connection.
bool Database::answers() {
    try {
        call([this] {
            fb::Status st;
            // Any Firebird exception from the ping counts as no answer.
            handles->attachment->ping(&st);
        });
        return true;
    } catch (const Firebird::FbException&) {
        return false;
    }
}

} // namespace tav
