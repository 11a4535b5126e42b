#pragma once
// Turns a server status into the error the user sees.
#include "dbError.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Firebird { class IStatus; }

namespace tav {

// What a server status says, read out of its vector.
struct ServerStatus {
    struct Entry {
        qint64 code = 0;
        QStringList args;   // the entry's text arguments, in order
    };
    QList<Entry> entries;
    QString text;           // the whole formatted message
};

ServerStatus readStatus(const Firebird::IStatus* status);

// The message registered for a constraint, or an empty text.
using ConstraintMessages = std::function<QString(const QString& constraint)>;

// For an exception raised by a procedure or trigger: only its own text; for a
// unique, foreign-key or check violation: the registered text of the
// constraint where there is one, else a Russian text naming it; a lost
// connection is marked as such, with the reason; other failures get their
// Russian text by code, and one the program does not know says in Russian
// that the server failed, followed by the server's own text.
DbError translate(const ServerStatus& status, const ConstraintMessages& messages);

} // namespace tav
