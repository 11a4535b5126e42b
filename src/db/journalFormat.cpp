/*
 * Turns the journal triggers' CHANGES text back into column changes, and builds and splits their
 * key texts. A Reader keeps one position in the text. decodeChanges reads each line as name,
 * value, blank, value, line feed, in that order. Any mismatch throws Error giving the 1-based
 * character position.
 */
#include "journalFormat.h"

#include "error.h"

#include <QDateTime>

namespace tav {

namespace {

class Reader {
public:
    explicit Reader(const QString& text) : text(text) {}

    bool atEnd() const { return at >= text.size(); }

    QString name() {
        const qsizetype blank = text.indexOf(u' ', at);
        // Corrupt if no blank follows (-1) or the name is empty (the blank is at the position).
        if (blank <= at) fail();
        QString n = text.mid(at, blank - at);
        at = blank + 1;
        return n;
    }

    std::optional<QString> value() {
        if (at < text.size() && text[at] == u'-') {
            ++at;
            return std::nullopt;
        }
        const qsizetype colon = text.indexOf(u':', at);
        bool ok = false;
        // For "4:1500 -\n" the length is 4, the value is "1500", and the position ends at the
        // blank; a missing colon or a non-number fails.
        const qsizetype length = colon > at ? text.mid(at, colon - at).toLongLong(&ok) : -1;
        if (!ok || length < 0 || colon + 1 + length > text.size()) fail();
        QString v = text.mid(colon + 1, length);
        at = colon + 1 + length;
        return v;
    }

    void expect(QChar c) {
        if (at >= text.size() || text[at] != c) fail();
        ++at;
    }

private:
    [[noreturn]] void fail() const {
        throw Error(QStringLiteral("Запись журнала изменений повреждена (знак %1).").arg(at + 1));
    }

    const QString& text;
    qsizetype at = 0;
};

} // namespace

QList<FieldChange> decodeChanges(const QString& text) {
    QList<FieldChange> changes;
    Reader r(text);
    while (!r.atEnd()) {
        FieldChange change;
        change.column = r.name();
        change.before = r.value();
        r.expect(u' ');
        change.after = r.value();
        r.expect(u'\n');
        changes.append(change);
    }
    return changes;
}

QString journalKey(const QVariantList& keyValues) {
    QStringList parts;
    for (const QVariant& v : keyValues) {
        // Qt writes milliseconds, and the appended 0 gives the server's four fraction digits.
        if (v.typeId() == QMetaType::QDateTime)
            parts.append(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + u'0');
        else
            parts.append(v.toString());
    }
    return parts.join(u'/');
}

QStringList journalKeyParts(const QString& key, int parts) {
    QStringList tail;
    QString rest = key;
    // Splits at most parts-1 times from the right, so "А1/2/5" with 2 parts gives "А1/2" and "5".
    while (int(tail.size()) < parts - 1) {
        const qsizetype slash = rest.lastIndexOf(u'/');
        if (slash < 0) break;
        tail.prepend(rest.mid(slash + 1));
        rest.truncate(slash);
    }
    tail.prepend(rest);
    return tail;
}

} // namespace tav
