/*
 * Loads the stored records that an import of one kind compares its rows with, one select per
 * table, and builds the normalised keys that rows are matched by. loadStored always reads the
 * persons. It adds the kind's own columns to them only when persons are imported, then reads the
 * table the kind writes. For payments it also reads the box IDs and pay kinds, and indexes each
 * payment twice: by its exact stamp and by its day. A row finds a stored record only when both
 * keys come from the same key function here.
 */
#include "storedRecords.h"

#include "database.h"

namespace tav::import {

namespace {

// Pairs names and values by position and stops at the shorter list. This relies on select
// returning the columns in the order they were listed.
QVariantMap rowMap(const QStringList& columns, const QVariantList& row) {
    QVariantMap map;
    for (qsizetype i = 0; i < columns.size() && i < row.size(); ++i) map.insert(columns[i], row[i]);
    return map;
}

void loadPersons(Database& db, const QStringList& wanted, StoredRecords& into) {
    // ID, F, I, O and BD are always read. The wanted columns are appended without duplicates, so
    // no column is selected twice.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("F"), QStringLiteral("I"), QStringLiteral("O"),
                        QStringLiteral("BD")};
    for (const QString& column : wanted)
        if (!columns.contains(column)) columns.append(column);
    for (const QVariantList& row : db.select(QStringLiteral("select %1 from MEMBER").arg(columns.join(u", ")))) {
        QVariantMap person = rowMap(columns, row);
        const qint64 id = person.value(QStringLiteral("ID")).toLongLong();
        const QString f = person.value(QStringLiteral("F")).toString(), i = person.value(QStringLiteral("I")).toString(),
                      o = person.value(QStringLiteral("O")).toString();
        // With an empty patronymic the text ends in a space, which personNameKey's simplified
        // removes: "Иванов Иван " gives "иванов иван".
        into.personsByFullName.insert(personNameKey(f + u' ' + i + u' ' + o), id);
        into.personsByShortName.insert(personNameKey(shortName(f, i, o)), id);
        // Stays 0 when MEMBER has no rows.
        into.largestPersonId = qMax(into.largestPersonId, id);
        into.persons.insert(id, std::move(person));
    }
}

// QHash::insert replaces, so of two rows with the same key the later one is kept.
template <typename Key>
void loadTable(Database& db, const QString& table, const QStringList& columns, QHash<Key, QVariantMap>& into,
               const std::function<Key(const QVariantMap&)>& keyOf) {
    for (const QVariantList& row : db.select(QStringLiteral("select %1 from %2").arg(columns.join(u", "), table))) {
        QVariantMap record = rowMap(columns, row);
        into.insert(keyOf(record), std::move(record));
    }
}

} // namespace

// Fields of type FullName and the PERSON field are left out, as they are not columns to select.
QStringList storedColumns(const ImportKind& kind) {
    QStringList columns;
    for (const ImportField& f : kind.fields)
        if (f.type != ValueType::FullName && f.name != u"PERSON") columns.append(f.name);
    return columns;
}

StoredRecords loadStored(Database& db, const ImportKind& kind) {
    StoredRecords stored;
    const QStringList columns = storedColumns(kind);
    // Other kinds need persons only to match names, so only the fixed columns are read.
    loadPersons(db, kind.kind == RecordKind::Persons ? columns : QStringList{}, stored);
    switch (kind.kind) {
    case RecordKind::Persons: break;
    case RecordKind::Boxes:
        loadTable<qint64>(db, QStringLiteral("BOX"), columns, stored.boxes,
                          [](const QVariantMap& r) { return r.value(QStringLiteral("ID")).toLongLong(); });
        break;
    case RecordKind::Cars:
        loadTable<QString>(db, QStringLiteral("CAR"), columns, stored.cars,
                           [](const QVariantMap& r) { return plateKey(r.value(QStringLiteral("GOS_NUMBER")).toString()); });
        break;
    case RecordKind::Payments:
        // Only the IDs, each with an empty map, so a payment's box can be checked for existence.
        for (const QVariantList& row : db.select(QStringLiteral("select ID from BOX"))) stored.boxes.insert(row[0].toLongLong(), {});
        for (const QVariantList& row : db.select(QStringLiteral("select ID, NAME from PAYKIND"))) {
            stored.payKinds.insert(row[0].toLongLong());
            // Two kinds with the same normalised name leave the later one's ID.
            stored.payKindsByName.insert(normalisedTitle(row[1].toString()), row[0].toLongLong());
        }
        loadTable<QString>(db, QStringLiteral("PAY"), columns, stored.payments, [](const QVariantMap& r) {
            return paymentKey(r.value(QStringLiteral("MEMBER_ID")).toLongLong(),
                              r.value(QStringLiteral("STAMP")).toDateTime());
        });
        for (auto it = stored.payments.cbegin(); it != stored.payments.cend(); ++it) {
            const QVariant kind = it->value(QStringLiteral("KIND"));
            // A payment without KIND counts as kind 1. AMOUNT 1500.5 becomes 150050 kopecks,
            // rounded so that binary fractions don't split equal amounts.
            stored.paymentsByDay.insert(paymentDayKey(it->value(QStringLiteral("MEMBER_ID")).toLongLong(),
                                                      it->value(QStringLiteral("STAMP")).toDate(),
                                                      qRound64(it->value(QStringLiteral("AMOUNT")).toDouble() * 100),
                                                      kind.isNull() ? 1 : kind.toLongLong()),
                                        it.key());
        }
        break;
    }
    return stored;
}

// "Иванов  И. И." gives "иванов и.и.", and "Ёлкин" gives "елкин". The ". " replacement runs after
// simplified, so a run of spaces has already become one.
QString personNameKey(const QString& name) {
    QString key = name.toLower().simplified();
    key.replace(u'ё', u'е');
    key.replace(QStringLiteral(". "), QStringLiteral("."));
    return key;
}

// "a 123 bc 77" becomes "A123BC77" after upper-casing and removing spaces. Mapping the Latin
// letters to Cyrillic then gives "А123ВС77", the same key as a plate typed in Cyrillic.
QString plateKey(const QString& plate) {
    QString key = plate.toUpper();
    key.remove(u' ');
    // Plates are typed with Latin or Cyrillic letters that look alike.
    static const QString latin = QStringLiteral("ABEKMHOPCTYX"), cyrillic = QStringLiteral("АВЕКМНОРСТУХ");
    // Only the twelve look-alike letters are mapped; any other letter stays as typed.
    for (qsizetype i = 0; i < latin.size(); ++i) key.replace(latin[i], cyrillic[i]);
    return key;
}

QString paymentKey(qint64 person, const QDateTime& stamp) {
    // Milliseconds are included, so two payments of one person in the same second get different
    // keys.
    return QString::number(person) + u'|' + stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString paymentDayKey(qint64 person, const QDate& day, qint64 kopecks, qint64 kind) {
    // The day goes in as its Julian day number, which does not depend on any date format.
    return QStringLiteral("%1|%2|%3|%4").arg(person).arg(day.toJulianDay()).arg(kopecks).arg(kind);
}

// ("Иванов", "Иван", "") gives "Иванов И.", and all three empty give an empty string.
QString shortName(const QString& f, const QString& i, const QString& o) {
    QString initials;
    if (!i.trimmed().isEmpty()) initials += i.trimmed().left(1) + u'.';
    if (!o.trimmed().isEmpty()) initials += o.trimmed().left(1) + u'.';
    return (f.trimmed() + u' ' + initials).trimmed();
}

} // namespace tav::import
