/*
 * Reads a Firebird status vector into codes with their text arguments plus the formatted message,
 * then turns it into the DbError the user sees. translate scans the entries in order and returns
 * on the first one it recognizes. Every DbError also carries the full code list and the server's
 * own text, so the raw details stay available beside the translated message.
 */
#include "errorTranslator.h"

#include "fb.h"
#include "serverMessages.h"
#include "win1251.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace tav {
namespace {

// Server texts are decoded as WIN1251, and if that decoding throws, the same bytes are read as
// Latin-1, so a bad byte never loses the message. A negative length means the text ends with NUL
// and is measured with strlen.
QString serverString(const char* text, qsizetype length = -1) {
    if (!text) return {};
    if (length < 0) length = qsizetype(strlen(text));
    try {
        return fromWin1251(text, length);
    } catch (const EncodingError&) {
        return QString::fromLatin1(text, length);
    }
}

// Another transaction holds the row (no waiting: the write fails at once).
bool isConflict(qint64 code) {
    return code == isc_update_conflict || code == isc_deadlock || code == isc_lock_conflict ||
           code == isc_lock_timeout;
}

DbError::Kind violationKind(qint64 code) {
    switch (code) {
    case isc_unique_key_violation:
    case isc_no_dup:   // a unique index that is no constraint, named like one
        return DbError::Kind::UniqueKey;
    case isc_foreign_key: return DbError::Kind::ForeignKey;
    case isc_check_constraint: return DbError::Kind::Check;
    default: return DbError::Kind::Other;
    }
}

QList<qint64> codesOf(const ServerStatus& status) {
    QList<qint64> codes;
    for (const auto& e : status.entries) codes.append(e.code);
    return codes;
}

// The exception's own message. The server reports a user exception as the
// entry "exception N", then the exception's name, then its message (plain or
// with its arguments filled in), then where it was raised; only the message
// is for the user.
QString exceptionText(const ServerStatus& status, qsizetype at) {
    const auto& entries = status.entries;
    const qsizetype name = at + 1, message = at + 2;
    // The message entry counts only if it is not the stack trace and carries a text. Otherwise the
    // name is used, and failing that the whole text. For example, with the name at i+1 and the
    // stack trace at i+2, the name is returned.
    if (message < entries.size() && entries[message].code != isc_stack_trace && !entries[message].args.isEmpty())
        return entries[message].args.first();
    if (name < entries.size() && !entries[name].args.isEmpty()) return entries[name].args.first();
    return status.text;
}

} // namespace

ServerStatus readStatus(const Firebird::IStatus* status) {
    ServerStatus result;
    char buffer[4096];
    const unsigned length = fb::util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus*>(status));
    result.text = serverString(buffer, qsizetype(length)).trimmed();

    const intptr_t* v = status->getErrors();
    // The vector is a run of tags, each followed by its value slots and ended by isc_arg_end. Each
    // branch must step v past exactly its own slots, or every later tag would be read out of step.
    while (v && *v != isc_arg_end) {
        const intptr_t tag = *v++;
        switch (tag) {
        case isc_arg_gds:
            result.entries.append(ServerStatus::Entry{qint64(*v++), {}});
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state: {
            const char* s = reinterpret_cast<const char*>(*v++);
            // SQL state strings are skipped. A text that comes before any gds code has no entry to
            // join and is dropped.
            if (tag != isc_arg_sql_state && !result.entries.isEmpty()) result.entries.last().args.append(serverString(s));
            break;
        }
        case isc_arg_cstring: {
            // A counted string takes two slots, its length and then its pointer, and need not end
            // with NUL.
            const qsizetype n = qsizetype(*v++);
            const char* s = reinterpret_cast<const char*>(*v++);
            if (!result.entries.isEmpty()) result.entries.last().args.append(serverString(s, n));
            break;
        }
        default:
            ++v;   // a number or an operating-system code: not needed here
            break;
        }
    }
    return result;
}

DbError translate(const ServerStatus& status, const ConstraintMessages& messages) {
    const QList<qint64> codes = codesOf(status);
    for (qsizetype i = 0; i < status.entries.size(); ++i) {
        const auto& e = status.entries[i];
        if (meansLostConnection(e.code))
            return DbError(DbError::Kind::LostConnection, lostConnectionReason(status), status.text, {}, codes);
        if (isConflict(e.code))
            return DbError(DbError::Kind::Conflict,
                           QStringLiteral("Запись сейчас изменяет другой пользователь. Повторите попытку позже."),
                           status.text, {}, codes);
        if (e.code == isc_except)
            return DbError(DbError::Kind::Exception, exceptionText(status, i), status.text, {}, codes);
        if (e.code == isc_not_valid) {
            // "validation error for column "TABLE"."COLUMN", value "*** null ***""
            const QString column = e.args.value(0).section(u'.', -1).remove(u'"');
            return DbError(DbError::Kind::MissingValue, QStringLiteral("Не заполнено поле \"%1\"").arg(column),
                           status.text, column, codes);
        }
        const DbError::Kind kind = violationKind(e.code);
        if (kind != DbError::Kind::Other) {
            const QString constraint = e.args.value(0);
            // The registered text is asked for only when the server named the constraint and a
            // lookup exists. An empty answer falls back to the generic violation text.
            const QString registered = constraint.isEmpty() || !messages ? QString() : messages(constraint);
            return DbError(kind, registered.isEmpty() ? violationMessage(status, i) : registered, status.text,
                           constraint, codes);
        }
        if (const QString known = russianMessage(status, i); !known.isEmpty())
            return DbError(e.code == isc_cancelled ? DbError::Kind::Cancelled : DbError::Kind::Other, known,
                           status.text, {}, codes);
    }
    // No entry was recognized, so the user gets a generic notice with the server's text appended.
    return DbError(DbError::Kind::Other, QStringLiteral("Сервер базы данных сообщил об ошибке: %1").arg(status.text),
                   status.text, {}, codes);
}

} // namespace tav
