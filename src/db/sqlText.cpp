#include "sqlText.h"

#include <QRegularExpression>

namespace tav {
namespace {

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
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < s.size()) {
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) { j += 2; continue; }
                    return j + 1 - i;
                }
                ++j;
            }
            return s.size() - i;
        }
        if (c == u'-' && next == u'-') {
            const qsizetype end = s.indexOf(u'\n', i);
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
        if (isNameStart(c) && (i == 0 || !isNameChar(sql[i - 1]))) {
            const qsizetype end = scan.nameEnd(i);
            if (depth == 0) words.append({sql.mid(i, end - i).toUpper(), i});
            i = end;
            continue;
        }
        ++i;
    }
    return words;
}

} // namespace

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

QString withConditions(const QString& select, const QStringList& conditions) {
    if (conditions.isEmpty()) return select;
    static const QStringList tailWords = {QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("PLAN"), QStringLiteral("UNION"),
                                          QStringLiteral("ORDER"), QStringLiteral("ROWS"), QStringLiteral("FOR")};
    const QList<TopLevelWord> words = topLevelWords(select);
    qsizetype whereAt = -1;
    qsizetype tailAt = select.size();
    for (const TopLevelWord& w : words) {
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

} // namespace tav
