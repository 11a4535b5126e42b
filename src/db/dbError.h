#pragma once
// A database failure as the user is to see it, built from the server's status.
#include "error.h"

#include <QList>
#include <QString>

namespace tav {

class DbError final : public Error {
public:
    enum class Kind {
        Exception,       // raised by a procedure or trigger with EXCEPTION
        UniqueKey,
        ForeignKey,
        Check,
        LostConnection,
        Conflict,        // the row is locked by another user's transaction
        MissingValue,    // a NOT NULL column left empty; `constraint` holds the column
        Cancelled,       // stopped on the user's word while the server was working
        Other
    };

    DbError(Kind kind, const QString& message, const QString& serverText = {},
            const QString& constraint = {}, QList<qint64> codes = {})
        : Error(message), kind(kind), serverText(serverText), constraint(constraint), codes(std::move(codes)) {}

    bool isConstraintViolation() const {
        return kind == Kind::UniqueKey || kind == Kind::ForeignKey || kind == Kind::Check;
    }
    // Whether the failure came from the server with a text of its own (a
    // cancelled login, for one, has none).
    bool hasServerMessage() const { return !serverText.isEmpty(); }

    Kind kind;
    QString serverText;   // the server's full text
    QString constraint;   // the violated constraint, for violations; the column of a missing value
    QList<qint64> codes;  // the server's error codes, outermost first
};

} // namespace tav
