#include "dataQuery.h"

#include "cube.h"
#include "database.h"
#include "error.h"
#include "statement.h"

#include <QSet>

namespace tav::analytics {

namespace {

constexpr int batchRows = 2048;

// The words of a statement outside comments, string literals and quoted
// names, upper case, in order.
QStringList codeWords(const QString& sql) {
    QStringList words;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays inside.
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] != c) continue;
                if (j + 1 < n && sql[j + 1] == c) {
                    ++j;
                    continue;
                }
                break;
            }
            i = j + 1;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$')) ++j;
            words.append(sql.mid(i, j - i).toUpper());
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

// Unique names for the cube: a column named like an earlier one gets a number.
QList<CubeColumn> cubeColumns(const QList<ColumnInfo>& columns) {
    QList<CubeColumn> result;
    QSet<QString> taken;
    for (const ColumnInfo& c : columns) {
        QString name = c.name.isEmpty() ? QStringLiteral("Поле") : c.name;
        for (int k = 2; taken.contains(name); ++k) name = QStringLiteral("%1 (%2)").arg(c.name).arg(k);
        taken.insert(name);
        const ValueKind kind = kindOfColumn(c);
        result.append({name, kind, kind == ValueKind::Currency ? -c.scale : -1});
    }
    return result;
}

} // namespace

void checkSelectText(const QString& sql) {
    const QStringList words = codeWords(sql);
    const QString first = words.value(0);
    if (first != u"SELECT" && first != u"WITH")
        throw Error(QStringLiteral("Запрос не выполнен: выполняются только запросы SELECT, читающие данные."));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString next = words.value(i + 1);
        const bool generator = words[i] == u"GEN_ID" ||
                               (words[i] == u"NEXT" && next == u"VALUE" && words.value(i + 2) == u"FOR");
        if (generator)
            throw Error(QStringLiteral("Запрос не выполнен: запрос аналитики не может брать значения генераторов."));
        // A locking select writes a new version of every row it reads.
        if ((words[i] == u"WITH" && next == u"LOCK") || (words[i] == u"FOR" && next == u"UPDATE"))
            throw Error(QStringLiteral("Запрос не выполнен: запрос аналитики не может блокировать записи."));
    }
}

DataQuery::DataQuery(Database& database, QObject* parent) : QObject(parent), db(database) {
    setObjectName(QStringLiteral("fdsOLAP"));
}

void DataQuery::open(Cube& cube) {
    close(cube);
    checkSelectText(text);
    try {
        const std::unique_ptr<Statement> statement = db.prepare(text);
        if (!statement->returnsRows())
            throw Error(QStringLiteral("Запрос не выполнен: выполняются только запросы SELECT, читающие данные."));
        statement->openCursor();
        cube.begin(cubeColumns(statement->columns()));
        while (statement->cursorOpen()) cube.append(statement->fetch(batchRows));
        cube.finish();
    } catch (...) {
        cube.clear();
        throw;
    }
    opened = true;
}

void DataQuery::close(Cube& cube) {
    cube.clear();
    opened = false;
}

} // namespace tav::analytics
