#include "storedSelect.h"

#include "database.h"
#include "statement.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <map>

namespace tav {

namespace {

const QString notASelect = QStringLiteral("выполняются только запросы SELECT, читающие данные");
const QString noGenerators = QStringLiteral("сохраненный запрос не может брать значения генераторов");

// The server's own reading of names: ASCII letters start them, ASCII letters,
// digits, "_" and "$" go on; any other character (a Cyrillic letter among
// them) ends one.
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isNameChar(QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$'; }

// Where the comment or blank space at i ends; i itself when none starts there.
// A line comment ends at CR or LF, as the server ends it.
qsizetype skipBlank(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
        } else if (s[i] == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
        } else if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Where the word at i ends when the text spells it there as a token of its
// own, else -1. The word is part of a longer name only when the run of name
// characters before it starts with a letter; a run that starts otherwise is
// a number, an introducer ("_") or a sign that the server ends before it.
qsizetype wordAt(const QString& s, qsizetype i, const QString& word) {
    if (i < 0 || i + word.size() > s.size()) return -1;
    if (QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return -1;
    qsizetype runStart = i;
    while (runStart > 0 && isNameChar(s[runStart - 1])) --runStart;
    if (runStart < i && isAsciiLetter(s[runStart])) return -1;
    const qsizetype end = i + word.size();
    return end < s.size() && isNameChar(s[end]) ? -1 : end;
}

// Whether the text spells the words one after another, with only blanks and
// comments between them, anywhere: in code, strings and comments alike.
bool spells(const QString& s, const QStringList& words) {
    for (qsizetype from = 0;; ++from) {
        from = s.indexOf(words.first(), from, Qt::CaseInsensitive);
        if (from < 0) return false;
        qsizetype end = wordAt(s, from, words.first());
        for (qsizetype k = 1; end >= 0 && k < words.size(); ++k) end = wordAt(s, skipBlank(s, end), words[k]);
        if (end >= 0) return true;
    }
}

// The generator call or dynamic statement a text spells, or an empty text.
QString generatorCall(const QString& s) {
    if (spells(s, {QStringLiteral("GEN_ID")})) return QStringLiteral("GEN_ID");
    if (spells(s, {QStringLiteral("NEXT"), QStringLiteral("VALUE"), QStringLiteral("FOR")}))
        return QStringLiteral("NEXT VALUE FOR");
    return {};
}

bool runsDynamicSql(const QString& s) { return spells(s, {QStringLiteral("EXECUTE"), QStringLiteral("STATEMENT")}); }

// Whether the text names the object: as a word, or quoted with its inner
// quotes doubled (a name with a quote in it is spelt only that way).
bool names(const QString& s, const QString& name) {
    if (spells(s, {name})) return true;
    if (!name.contains(u'"')) return false;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return s.contains(u'"' + quoted + u'"', Qt::CaseInsensitive);
}

// Where the quoted text starting at i (on its opening quote) ends, a doubled
// quote staying inside; the text's end when it is not closed.
qsizetype quotedEnd(const QString& s, qsizetype i) {
    const QChar quote = s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != quote) continue;
        if (j + 1 < s.size() && s[j + 1] == quote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return s.size();
}

// A Q-string q'<x>...<x>' at i (on the q): where it ends, or -1 when there
// is none (the server then reads q as a name and the quote as a string).
qsizetype qStringEnd(const QString& s, qsizetype i) {
    if (i + 4 >= s.size() || s[i + 1] != u'\'') return -1;
    const QChar open = s[i + 2];
    const QChar close = open == u'(' ? u')' : open == u'{' ? u'}' : open == u'[' ? u']' : open == u'<' ? u'>' : open;
    for (qsizetype j = i + 3; j + 1 < s.size(); ++j)
        if (s[j] == close && s[j + 1] == u'\'') return j + 2;
    return -1;
}

// A hexadecimal string x'0A1B' at i (on the x): where it ends, or -1.
qsizetype hexStringEnd(const QString& s, qsizetype i) {
    if (i + 1 >= s.size() || s[i + 1] != u'\'') return -1;
    for (qsizetype j = i + 2; j < s.size(); ++j) {
        if (s[j] == u'\'') return j + 1;
        const QChar c = s[j].toUpper();
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'F') && c != u' ') return -1;
    }
    return -1;
}

// The words of a statement's code, upper case, in order: comments, strings
// of every kind and quoted names are left out.
QStringList codeWords(const QString& s) {
    QStringList words;
    for (qsizetype i = skipBlank(s, 0); i < s.size(); i = skipBlank(s, i)) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            i = quotedEnd(s, i);
        } else if (isAsciiLetter(c)) {
            const qsizetype special = (c == u'q' || c == u'Q')   ? qStringEnd(s, i)
                                      : (c == u'x' || c == u'X') ? hexStringEnd(s, i)
                                                                 : -1;
            if (special > 0) {
                i = special;
                continue;
            }
            qsizetype end = i + 1;
            while (end < s.size() && isNameChar(s[end])) ++end;
            words.append(s.mid(i, end - i).toUpper());
            i = end;
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

void checkStoredSelectText(const QString& sql) {
    const QStringList words = codeWords(sql);
    const QString first = words.value(0);
    if (first != u"SELECT" && first != u"WITH") throw RefusedStatement(notASelect);
    if (const QString call = generatorCall(sql); !call.isEmpty())
        throw RefusedStatement(QStringLiteral("%1 (%2)").arg(noGenerators, call));
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        // A locking select writes a new version of every row it reads.
        if ((words[i] == u"WITH" && words[i + 1] == u"LOCK") || (words[i] == u"FOR" && words[i + 1] == u"UPDATE"))
            throw RefusedStatement(QStringLiteral("сохраненный запрос не может блокировать записи"));
    }
}

// The database's objects a select can reach: what each is, what defines it,
// what it uses, and why it may draw a generator value (empty: it cannot).
struct StoredSelectGuard::Catalog {
    struct Object {
        QString kind;        // "Процедура", "Функция", ...
        QString through;     // the same after "через": "процедуру", "функцию", ...
        QString source;      // the stored texts that define it
        QStringList uses;    // the objects it depends on
        QString danger;      // why it may draw one, as the end of a sentence
    };
    std::map<QString, Object> objects;   // by name, in name order

    const Object* dangerousNamedIn(const QString& sql, QString* name) const {
        for (const auto& [objectName, object] : objects)
            if (!object.danger.isEmpty() && names(sql, objectName)) {
                *name = objectName;
                return &object;
            }
        return nullptr;
    }
};

namespace {

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

StoredSelectGuard::StoredSelectGuard(Database& database) : db(database) {}

StoredSelectGuard::~StoredSelectGuard() = default;

const StoredSelectGuard::Catalog& StoredSelectGuard::catalog() {
    if (objects) return *objects;
    auto read = std::make_unique<Catalog>();
    auto& all = read->objects;
    // An object's own reason: a generator in its text, dynamic SQL, external
    // code, or no text to read.
    const auto add = [&all](const QString& name, const QString& kind, const QString& through, const QString& source,
                            QString danger) {
        Catalog::Object& o = all[name.trimmed()];
        if (o.kind.isEmpty()) {
            o.kind = kind;
            o.through = through;
        }
        o.source += source + u'\n';
        if (danger.isEmpty() && !generatorCall(source).isEmpty()) danger = QStringLiteral("берет их");
        if (danger.isEmpty() && runsDynamicSql(source))
            danger = QStringLiteral("выполняет динамический SQL, и проверить это нельзя");
        if (o.danger.isEmpty()) o.danger = danger;
    };
    const QString unreadable = QStringLiteral("хранится без исходного текста, и проверить это нельзя");
    const QString external = QStringLiteral("выполняется внешним модулем, и проверить это нельзя");
    const QString user = QStringLiteral(" coalesce(rdb$system_flag, 0) = 0");
    for (const QVariantList& r : db.select(QStringLiteral("select rdb$procedure_name, rdb$procedure_source, rdb$engine_name "
                                                          "from rdb$procedures where rdb$package_name is null and") + user))
        add(text(r[0]), QStringLiteral("Процедура"), QStringLiteral("процедуру"), text(r[1]),
            !text(r[2]).isEmpty() ? external : r[1].isNull() ? unreadable : QString());
    // A function of an outside library (a legacy UDF, with a module and no
    // engine) gets values and gives one back; it cannot reach the database.
    for (const QVariantList& r : db.select(QStringLiteral("select rdb$function_name, rdb$function_source, rdb$engine_name, "
                                                          "rdb$module_name from rdb$functions "
                                                          "where rdb$package_name is null and") + user))
        add(text(r[0]), QStringLiteral("Функция"), QStringLiteral("функцию"), text(r[1]),
            !text(r[2]).isEmpty()                  ? external
            : r[1].isNull() && text(r[3]).isEmpty() ? unreadable
                                                    : QString());
    for (const QVariantList& r : db.select(QStringLiteral("select rdb$package_name, rdb$package_header_source, "
                                                          "rdb$package_body_source from rdb$packages where") + user))
        add(text(r[0]), QStringLiteral("Пакет"), QStringLiteral("пакет"), text(r[1]) + u'\n' + text(r[2]),
            r[2].isNull() ? unreadable : QString());
    for (const QVariantList& r : db.select(QStringLiteral("select rdb$relation_name, rdb$view_source from rdb$relations "
                                                          "where rdb$view_blr is not null and") + user))
        add(text(r[0]), QStringLiteral("Представление"), QStringLiteral("представление"), text(r[1]),
            r[1].isNull() ? unreadable : QString());
    // A table's computed columns are worked out as it is read; the server
    // records their dependencies under the columns' own domains.
    QHash<QString, QString> tableOfDomain;
    for (const QVariantList& r :
         db.select(QStringLiteral("select rf.rdb$relation_name, f.rdb$field_name, f.rdb$computed_source "
                                  "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                  "where f.rdb$computed_blr is not null and coalesce(rf.rdb$system_flag, 0) = 0"))) {
        const QString table = text(r[0]).trimmed();
        tableOfDomain.insert(text(r[1]).trimmed(), table);
        add(table, QStringLiteral("Таблица"), QStringLiteral("таблицу"), text(r[2]),
            r[2].isNull() ? unreadable : QString());
    }
    // A domain's check is worked out whenever a value becomes one: a cast to
    // the domain, a procedure's parameter or variable of it.
    for (const QVariantList& r : db.select(QStringLiteral("select rdb$field_name, rdb$validation_source from rdb$fields "
                                                          "where rdb$validation_blr is not null and") + user))
        add(text(r[0]), QStringLiteral("Домен"), QStringLiteral("домен"), text(r[1]),
            r[1].isNull() ? unreadable : QString());
    // Generators (type 14) and the objects each one uses (domains: type 9), as
    // the server records them; a domain's check records its own under type 4.
    for (const QVariantList& r : db.select(QStringLiteral(
             "select rdb$dependent_name, coalesce(rdb$package_name, rdb$depended_on_name), rdb$depended_on_type "
             "from rdb$dependencies where rdb$dependent_type in (1, 3, 4, 5, 15, 18, 19) "
             "and rdb$depended_on_type in (0, 1, 5, 9, 14, 15, 18, 19)"))) {
        const QString dependent = tableOfDomain.value(text(r[0]).trimmed(), text(r[0]).trimmed());
        const auto found = all.find(dependent);
        if (found == all.end()) continue;
        if (r[2].toInt() == 14) {
            if (found->second.danger.isEmpty()) found->second.danger = QStringLiteral("берет их");
        } else {
            found->second.uses.append(text(r[1]).trimmed());
        }
    }
    // What uses a dangerous object, by the server's record or by naming it in
    // its text, is dangerous too: until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& [name, o] : all) {
            if (!o.danger.isEmpty()) continue;
            for (const auto& [otherName, other] : all) {
                if (other.danger.isEmpty() || otherName == name) continue;
                if (!o.uses.contains(otherName) && !names(o.source, otherName)) continue;
                o.danger = QStringLiteral("берет их через %1 «%2»").arg(other.through, otherName);
                changed = true;
                break;
            }
        }
    }
    objects = std::move(read);
    return *objects;
}

std::unique_ptr<Statement> StoredSelectGuard::prepare(const QString& sql) {
    checkStoredSelectText(sql);
    QString name;
    if (const Catalog::Object* o = catalog().dangerousNamedIn(sql, &name))
        throw RefusedStatement(QStringLiteral("%1. %2 «%3» %4").arg(noGenerators, o->kind, name, o->danger));
    std::unique_ptr<Statement> statement = db.prepare(sql);
    if (!statement->returnsRows()) throw RefusedStatement(notASelect);
    return statement;
}

} // namespace tav
