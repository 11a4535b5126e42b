#pragma once
// Text-level work on the program's own SQL statements: named parameters,
// named conditions joined into the WHERE part, and master-detail links.
#include <QList>
#include <QString>
#include <QStringList>

namespace tav {

// A statement with its ":NAME" parameters replaced by "?", and the names
// (upper case) in the order of the placeholders. Text inside string literals,
// quoted identifiers and comments is left alone.
struct PositionalSql {
    QString sql;
    QStringList params;
};
PositionalSql toPositional(const QString& sql);

// Adds the conditions, each in parentheses and joined with AND, to the
// top-level WHERE part of a SELECT (creating it when there is none), before
// its GROUP BY, HAVING, PLAN, UNION, ORDER BY, ROWS or FOR UPDATE part.
QString withConditions(const QString& select, const QStringList& conditions);

// "column = :param" comparisons of a statement (either order), as pairs of
// upper-case names; a table alias before the column is dropped. A detail list
// uses them to give a new row the value that links it to its master.
struct ParamLink {
    QString column;
    QString param;
    bool operator==(const ParamLink&) const = default;
};
QList<ParamLink> equalityLinks(const QString& sql);

// The parts of an "UPDATE table SET column = value, ... WHERE condition"
// statement: the columns it writes (upper case, alias dropped) and the text of
// its table and condition. Empty when the text is no such statement.
struct UpdateParts {
    QString table;
    QStringList columns;
    QString where;     // without the word WHERE; empty when there is none
    bool isValid() const { return !table.isEmpty(); }
};
UpdateParts updateParts(const QString& sql);

// The columns an "INSERT INTO table (columns) ..." statement writes (upper
// case); empty when the text names none.
QStringList insertedColumns(const QString& sql);

} // namespace tav
