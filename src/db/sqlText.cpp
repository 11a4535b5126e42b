/*
 * Takes apart and rewrites the program's SQL text without a full parser. SqlScanner recognises
 * string literals, quoted identifiers and comments so they are copied or skipped whole, and the
 * helpers find top-level words and comma-separated items by tracking parenthesis depth.
 * toPositional turns ":NAME" into "?" in a single pass, while withConditions, updateParts and
 * insertedColumns find keywords through topLevelWords and cut the text at their offsets.
 * equalityLinks alone uses regular expressions over the raw text, literals and comments included.
 */
#include "sqlText.h"

#include <QRegularExpression>

namespace tav {
namespace {

// A name starts with a letter of any script, "_" or "$"; digits may only continue one.
bool isNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Walks a statement's text and tells apart code from literals and comments.
class SqlScanner {
public:
    explicit SqlScanner(const QString& text) : s(text) {}

    // Length of the literal or comment starting at i, or 0 when i starts code.
    qsizetype skippable(qsizetype i) const {
        const QChar c = s[i];
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        // A doubled quote counts as an escaped quote and stays inside the literal: for 'it''s' at
        // i the length is 7.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < s.size()) {
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) { j += 2; continue; }
                    return j + 1 - i;
                }
                ++j;
            }
            // An unclosed literal swallows the rest of the text, so nothing after it is seen as
            // code.
            return s.size() - i;
        }
        if (c == u'-' && next == u'-') {
            const qsizetype end = s.indexOf(u'\n', i);
            // The length stops before the newline, so the newline itself is handled as code.
            return (end < 0 ? s.size() : end) - i;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            return (end < 0 ? s.size() : end + 2) - i;
        }
        return 0;
    }

    qsizetype nameEnd(qsizetype i) const {
        while (i < s.size() && isNameChar(s[i])) ++i;
        return i;
    }

private:
    // Holds only a reference to the text, so the scanner must not outlive the string it was built
    // on.
    const QString& s;
};

struct TopLevelWord {
    QString word;   // upper case
    qsizetype at;
};

// Words outside parentheses, literals and comments.
QList<TopLevelWord> topLevelWords(const QString& sql) {
    SqlScanner scan(sql);
    QList<TopLevelWord> words;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype skip = scan.skippable(i)) { i += skip; continue; }
        const QChar c = sql[i];
        if (c == u'(') { ++depth; ++i; continue; }
        if (c == u')') { --depth; ++i; continue; }
        // The previous-character test stops a word starting inside a number: in "1E5", "E5"
        // follows a name character and is not taken as a word.
        if (isNameStart(c) && (i == 0 || !isNameChar(sql[i - 1]))) {
            const qsizetype end = scan.nameEnd(i);
            // Words inside parentheses are consumed but not recorded, so a subquery's WHERE or
            // ORDER is never mistaken for the outer one.
            if (depth == 0) words.append({sql.mid(i, end - i).toUpper(), i});
            i = end;
            continue;
        }
        ++i;
    }
    return words;
}

// Splits a list at its top-level commas (outside parentheses, literals and comments).
QStringList topLevelItems(const QString& list) {
    SqlScanner scan(list);
    QStringList items;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size();) {
        if (const qsizetype skip = scan.skippable(i)) { i += skip; continue; }
        const QChar c = list[i];
        if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if (c == u',' && depth == 0) {
            items.append(list.mid(start, i - start).trimmed());
            start = i + 1;
        }
        ++i;
    }
    // The last item is always appended, so an empty list gives one empty item.
    items.append(list.mid(start).trimmed());
    return items;
}

// "alias.COLUMN" or "COLUMN" (possibly quoted) as the upper-case column name.
QString columnName(QString target) {
    target = target.trimmed();
    const qsizetype dot = target.lastIndexOf(u'.');
    // A dot is treated as an alias separator only when the text does not end in a quote. Quoted
    // names keep their case while others are upper-cased: "t.amount" gives AMOUNT and "\"Amount\""
    // gives Amount.
    if (dot >= 0 && !target.endsWith(u'"')) target = target.mid(dot + 1);
    if (target.startsWith(u'"') && target.endsWith(u'"') && target.size() > 1) return target.mid(1, target.size() - 2);
    return target.toUpper();
}

} // namespace

// Each occurrence gets its own placeholder, so ":A = :A" becomes "? = ?" with params [A, A]. A
// colon not followed by a name start is copied unchanged.
PositionalSql toPositional(const QString& sql) {
    SqlScanner scan(sql);
    PositionalSql result;
    result.sql.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype skip = scan.skippable(i)) {
            result.sql += QStringView(sql).mid(i, skip);
            i += skip;
            continue;
        }
        if (sql[i] == u':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            const qsizetype end = scan.nameEnd(i + 1);
            result.params.append(sql.mid(i + 1, end - i - 1).toUpper());
            result.sql += u'?';
            i = end;
            continue;
        }
        result.sql += sql[i++];
    }
    return result;
}

// Trace for "select * from t where a=1 or b=2 order by c" with [x>0]: WHERE is found, ORDER
// becomes the tail, and the result is "select * from t where (a=1 or b=2) and (x>0) order by c".
QString withConditions(const QString& select, const QStringList& conditions) {
    if (conditions.isEmpty()) return select;
    static const QStringList tailWords = {QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("PLAN"), QStringLiteral("UNION"),
                                          QStringLiteral("ORDER"), QStringLiteral("ROWS"), QStringLiteral("FOR")};
    const QList<TopLevelWord> words = topLevelWords(select);
    qsizetype whereAt = -1;
    qsizetype tailAt = select.size();
    for (const TopLevelWord& w : words) {
        // Words come in text order, and the loop stops at the first tail word after WHERE. This
        // means only the first branch of a UNION receives the conditions.
        if (w.word == u"WHERE" && whereAt < 0) whereAt = w.at;
        else if (tailWords.contains(w.word) && w.at > whereAt) { tailAt = w.at; break; }
    }
    QString joined;
    for (const QString& c : conditions) {
        if (!joined.isEmpty()) joined += QStringLiteral(" and ");
        joined += u'(' + c + u')';
    }
    QString head = select.left(tailAt);
    const QString tail = select.mid(tailAt);
    // Trailing whitespace is cut so the joins below add exactly one space.
    while (head.endsWith(u' ') || head.endsWith(u'\n') || head.endsWith(u'\r') || head.endsWith(u'\t'))
        head.chop(1);
    if (whereAt >= 0) {
        // Keep the existing condition whole: "a or b" must not bind looser than ours.
        const qsizetype bodyAt = whereAt + 5;
        head = select.left(bodyAt) + QStringLiteral(" (") + head.mid(bodyAt).trimmed() + QStringLiteral(") and ") + joined;
    } else {
        head += QStringLiteral(" where ") + joined;
    }
    return tail.isEmpty() ? head : head + u' ' + tail;
}

// Only ASCII names are matched. All column-first links come before the param-first ones, for
// example "a.X = :P" and ":P = X" both give {X, P}.
QList<ParamLink> equalityLinks(const QString& sql) {
    static const QRegularExpression columnFirst(
        QStringLiteral(R"((?:[A-Za-z_$][\w$]*\.)?([A-Za-z_$][\w$]*)\s*=\s*:([A-Za-z_$][\w$]*))"));
    static const QRegularExpression paramFirst(
        QStringLiteral(R"(:([A-Za-z_$][\w$]*)\s*=\s*(?:[A-Za-z_$][\w$]*\.)?([A-Za-z_$][\w$]*))"));
    QList<ParamLink> links;
    for (auto it = columnFirst.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        links.append({m.captured(1).toUpper(), m.captured(2).toUpper()});
    }
    for (auto it = paramFirst.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        links.append({m.captured(2).toUpper(), m.captured(1).toUpper()});
    }
    return links;
}

UpdateParts updateParts(const QString& sql) {
    const QList<TopLevelWord> words = topLevelWords(sql);
    // The statement must have at least three top-level words, and the first must be UPDATE.
    if (words.size() < 3 || words[0].word != u"UPDATE") return {};
    static const QStringList tailWords = {QStringLiteral("RETURNING"), QStringLiteral("PLAN"),
                                          QStringLiteral("ORDER"), QStringLiteral("ROWS")};
    qsizetype setAt = -1, whereAt = -1, endAt = sql.size();
    for (const TopLevelWord& w : words) {
        if (w.word == u"SET" && setAt < 0) setAt = w.at;
        else if (w.word == u"WHERE" && setAt >= 0 && whereAt < 0) whereAt = w.at;
        else if (tailWords.contains(w.word) && setAt >= 0) { endAt = w.at; break; }
    }
    if (setAt < 0) return {};
    UpdateParts parts;
    // The table text runs from just after the six letters of UPDATE up to SET, alias included, for
    // example "T a".
    parts.table = sql.mid(words[0].at + 6, setAt - words[0].at - 6).trimmed();
    const qsizetype setEnd = whereAt < 0 ? endAt : whereAt;
    // Example: "update T a set a.X = :x, Y = (select 1 from Z where k=1) where ID = :id returning
    // ID" gives columns [X, Y] and where "ID = :id". The inner WHERE is nested and ignored.
    for (const QString& item : topLevelItems(sql.mid(setAt + 3, setEnd - setAt - 3))) {
        const qsizetype eq = item.indexOf(u'=');
        // An item without an "=" after its first character adds no column.
        if (eq > 0) parts.columns.append(columnName(item.left(eq)));
    }
    if (whereAt >= 0) parts.where = sql.mid(whereAt + 5, endAt - whereAt - 5).trimmed();
    return parts;
}

QStringList insertedColumns(const QString& sql) {
    const QList<TopLevelWord> words = topLevelWords(sql);
    if (words.size() < 3 || words[0].word != u"INSERT" || words[1].word != u"INTO") return {};
    // The column list runs from the first "(" after the table name to the last ")" before the next
    // top-level word (VALUES, SELECT...). A "(" that appears only after that word means there is
    // no column list.
    const qsizetype open = sql.indexOf(u'(', words[2].at);
    const qsizetype values = words.size() > 3 ? words[3].at : sql.size();
    if (open < 0 || open > values) return {};
    const qsizetype close = sql.lastIndexOf(u')', values);
    if (close < open) return {};
    QStringList columns;
    for (const QString& item : topLevelItems(sql.mid(open + 1, close - open - 1))) columns.append(columnName(item));
    return columns;
}

} // namespace tav
