/*
 * Converts values between QVariant and the byte buffers of Firebird messages, guided by a
 * ColumnInfo read from statement metadata. readValue decodes one column's bytes into a QVariant,
 * and writeValue encodes a QVariant into them. Scaled integers read back as doubles and are scaled
 * and rounded again on write. Text is WIN1251 except in the octets character set, and dates go
 * through the client utility's encoders. Bad input throws Error with a Russian text that names the
 * value through `what`.
 */
#include "fbValues.h"

#include "database.h"
#include "fb.h"
#include "win1251.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>
#include <limits>
#include <ibase.h>

namespace tav {
namespace {

// The octets character set holds raw bytes, so each byte is mapped to one character through
// Latin-1, both ways.
constexpr int charsetOctets = 1;
// A millisecond is ten Firebird fractions: 250 ms is encoded as 2500, and a decoded fraction of
// 2507 reads back as 250 ms.
constexpr qint64 fractionsPerMs = 10;   // Firebird's time unit is 1/10000 s

// The low bit of a type marks a nullable column. Clearing it lets SQL_LONG+1 compare equal to
// SQL_LONG.
int baseType(int type) { return type & ~1; }

double powerOfTen(int exponent) { return std::pow(10.0, exponent); }

QString textOf(const ColumnInfo& column, const char* bytes, qsizetype length) {
    return column.charset == charsetOctets ? QString::fromLatin1(bytes, length) : fromWin1251(bytes, length);
}

// `what` names the value in the genitive: "поля «Телефоны — домашний»", "параметра ID".
Error badValue(const QString& what, const QVariant& value, const char* expected) {
    return Error(QStringLiteral("Значение «%1» %2 не является %3.")
                     .arg(value.toString(), what, QString::fromUtf8(expected)));
}

Error outOfRange(const QString& what, const QVariant& value) {
    return Error(QStringLiteral("Значение %1 вне допустимого диапазона: %2.").arg(what, value.toString()));
}

// A number that is no number (NaN) or infinite has no place in a column.
double finiteNumber(const QVariant& value, const QString& what) {
    // A failed conversion and NaN both count as "not a number", while an infinity counts as out of
    // range.
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || std::isnan(d)) throw badValue(what, value, "числом");
    if (std::isinf(d)) throw outOfRange(what, value);
    return d;
}

// Returns the integer the column stores. At scale 0 that is the value itself; otherwise it is
// value × 10^-scale, rounded. For example, 12.5 at scale -2 is stored as 1250. The 9.2e18 bound
// stays under the qint64 limit, so the cast and llround cannot overflow.
qint64 scaledInteger(const ColumnInfo& column, const QVariant& value, const QString& what) {
    bool ok = false;
    if (column.scale == 0) {
        // A double must be whole here: 3.0 is stored as 3 and 3.5 is refused. A bool becomes 1 or
        // 0, and anything else goes through toLongLong.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = finiteNumber(value, what);
            if (d != std::floor(d)) throw badValue(what, value, "целым числом");
            if (std::fabs(d) >= 9.2e18) throw outOfRange(what, value);
            return qint64(d);
        }
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
        const qint64 n = value.toLongLong(&ok);
        if (!ok) throw badValue(what, value, "целым числом");
        return n;
    }
    const double scaled = finiteNumber(value, what) * powerOfTen(-column.scale);
    if (std::fabs(scaled) >= 9.2e18) throw outOfRange(what, value);
    return std::llround(scaled);
}

template <typename T>
void storeInteger(const ColumnInfo& column, qint64 n, unsigned char* data, const QString& what) {
    // The stored integer is range-checked, but the message shows it in the user's units. For
    // example, 4000000 at scale -2 in a 16-bit column is reported as 40000.
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        throw outOfRange(what, column.scale == 0 ? QString::number(n)
                                                 : QString::number(double(n) * powerOfTen(column.scale)));
    const T v = T(n);
    memcpy(data, &v, sizeof v);
}

// The server stores the years 1 to 9999; a date outside them is refused here,
// in Russian, before the server answers with its own words.
void checkStorable(const QDate& d, const QString& what, const QVariant& value) {
    if (d.year() < 1 || d.year() > 9999) throw outOfRange(what, value);
}

ISC_DATE encodeDate(const QDate& d) { return fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day())); }
ISC_TIME encodeTime(const QTime& t) {
    return fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                  unsigned(t.msec() * fractionsPerMs));
}
QDate decodeDate(ISC_DATE date) {
    unsigned y = 0, m = 0, d = 0;
    fb::util()->decodeDate(date, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}
QTime decodeTime(ISC_TIME time) {
    unsigned h = 0, m = 0, s = 0, f = 0;
    fb::util()->decodeTime(time, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / fractionsPerMs));
}

QByteArray bytesFor(const ColumnInfo& column, const QVariant& value) {
    // Bytes that are already given are stored as they are. Octets text and binary blobs take the
    // Latin-1 bytes of the text, and all other text is encoded to WIN1251.
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    if (column.charset == charsetOctets || column.isBinaryBlob()) return value.toString().toLatin1();
    return toWin1251(value.toString());
}

// Appends segment after segment into one array. RESULT_SEGMENT means only part of a longer segment
// fit into the buffer, so reading goes on, and any other result ends the loop. After close() the
// Ref is released by hand so that it is not released a second time.
QByteArray readBlob(Database& db, Firebird::ITransaction* transaction, ISC_QUAD id) {
    fb::Status st;
    fb::Ref<Firebird::IBlob> blob(db.attachment()->openBlob(&st, transaction, &id, 0, nullptr));
    QByteArray result;
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
        if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
            result.append(buffer, got);
        else
            break;
    }
    blob->close(&st);
    (void)blob.release();   // close() has released it
    return result;
}

// Writes the bytes in pieces of at most 32768 bytes, so empty input makes an empty blob. The id
// that createBlob fills in is what the column then holds.
ISC_QUAD writeBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const QByteArray& bytes) {
    fb::Status st;
    ISC_QUAD id{};
    fb::Ref<Firebird::IBlob> blob(attachment->createBlob(&st, transaction, &id, 0, nullptr));
    constexpr qsizetype segment = 32768;
    for (qsizetype at = 0; at < bytes.size(); at += segment)
        blob->putSegment(&st, unsigned(std::min(segment, bytes.size() - at)), bytes.constData() + at);
    blob->close(&st);
    (void)blob.release();
    return id;
}

} // namespace

bool ColumnInfo::isText() const { return baseType(type) == SQL_TEXT || baseType(type) == SQL_VARYING; }
// Only blob sub-type 1 counts as text; every other sub-type is binary.
bool ColumnInfo::isTextBlob() const { return baseType(type) == SQL_BLOB && subType == 1; }
bool ColumnInfo::isBinaryBlob() const { return baseType(type) == SQL_BLOB && subType != 1; }
// A nonzero scale makes a column a number but not an integer, even when it is stored in an integer
// type.
bool ColumnInfo::isInteger() const {
    const int t = baseType(type);
    return scale == 0 && (t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64);
}
bool ColumnInfo::isNumber() const {
    const int t = baseType(type);
    return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64 || t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_D_FLOAT;
}
bool ColumnInfo::isDate() const { return baseType(type) == SQL_TYPE_DATE; }
bool ColumnInfo::isTimestamp() const { return baseType(type) == SQL_TIMESTAMP; }
bool ColumnInfo::isBoolean() const { return baseType(type) == SQL_BOOLEAN; }
// For integer types the result is the type's maximum times 10^scale: SQL_LONG at scale -2 gives
// 2147483647 × 0.01, about 21474836.47. Non-numeric types give 0.
double ColumnInfo::largestMagnitude() const {
    switch (baseType(type)) {
    case SQL_SHORT: return std::numeric_limits<qint16>::max() * powerOfTen(scale);
    case SQL_LONG: return std::numeric_limits<qint32>::max() * powerOfTen(scale);
    case SQL_INT64: return double(std::numeric_limits<qint64>::max()) * powerOfTen(scale);
    case SQL_FLOAT: return double(std::numeric_limits<float>::max());
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return std::numeric_limits<double>::max();
    default: return 0;
    }
}

ColumnInfo describeColumn(Firebird::IMessageMetadata* meta, unsigned index) {
    fb::Status st;
    ColumnInfo c;
    c.name = fromWin1251(QByteArray(meta->getAlias(&st, index)));
    c.field = fromWin1251(QByteArray(meta->getField(&st, index)));
    c.relation = fromWin1251(QByteArray(meta->getRelation(&st, index)));
    c.type = int(meta->getType(&st, index));
    c.subType = meta->getSubType(&st, index);
    c.length = int(meta->getLength(&st, index));
    c.scale = meta->getScale(&st, index);
    c.charset = int(meta->getCharSet(&st, index));
    c.nullable = meta->isNullable(&st, index);
    // Without an alias, the column is named after its field.
    if (c.name.isEmpty()) c.name = c.field;
    return c;
}

QVariant readValue(Database& db, Firebird::ITransaction* transaction, const ColumnInfo& column,
                   const unsigned char* data, bool textBlobIds) {
    switch (baseType(column.type)) {
    case SQL_VARYING: {
        // VARYING data starts with a two-byte length, followed by that many bytes of text.
        quint16 length = 0;
        memcpy(&length, data, sizeof length);
        return textOf(column, reinterpret_cast<const char*>(data + 2), length);
    }
    case SQL_TEXT: {
        qsizetype length = column.length;
        while (length > 0 && data[length - 1] == ' ') --length;   // CHAR pads with blanks
        return textOf(column, reinterpret_cast<const char*>(data), length);
    }
    case SQL_SHORT: {
        qint16 v; memcpy(&v, data, sizeof v);
        // Scaled values come back as doubles, for example 1234 at scale -2 reads as 12.34.
        // Unscaled values stay integers.
        return column.scale ? QVariant(v * powerOfTen(column.scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        qint32 v; memcpy(&v, data, sizeof v);
        return column.scale ? QVariant(v * powerOfTen(column.scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        qint64 v; memcpy(&v, data, sizeof v);
        return column.scale ? QVariant(double(v) * powerOfTen(column.scale)) : QVariant(v);
    }
    case SQL_FLOAT: { float v; memcpy(&v, data, sizeof v); return double(v); }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: { double v; memcpy(&v, data, sizeof v); return v; }
    case SQL_TYPE_DATE: { ISC_DATE d; memcpy(&d, data, sizeof d); return decodeDate(d); }
    case SQL_TYPE_TIME: { ISC_TIME t; memcpy(&t, data, sizeof t); return decodeTime(t); }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts; memcpy(&ts, data, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return bool(*data);
    case SQL_BLOB: {
        ISC_QUAD id; memcpy(&id, data, sizeof id);
        // Text blobs are read and decoded on the spot unless the caller asked for ids. Binary
        // blobs always come back as a BlobId, to be fetched later with readBlobBytes.
        if (column.isTextBlob() && !textBlobIds) return fromWin1251(readBlob(db, transaction, id));
        return QVariant::fromValue(BlobId{quint32(id.gds_quad_high), id.gds_quad_low});
    }
    default:
        throw Error(QStringLiteral("Столбец %1: тип %2 не поддерживается.").arg(column.name).arg(column.type));
    }
}

QByteArray readBlobBytes(Database& db, Firebird::ITransaction* transaction, const BlobId& id) {
    ISC_QUAD quad{ISC_LONG(id.high), id.low};
    return readBlob(db, transaction, quad);
}

bool writeValue(Database& db, const ColumnInfo& column, const QVariant& value, unsigned char* data,
                const QString& what) {
    // An invalid or null QVariant leaves the buffer untouched and returns false. Every other path
    // returns true or throws.
    if (!value.isValid() || value.isNull()) return false;
    switch (baseType(column.type)) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const QByteArray bytes = bytesFor(column, value);
        // The check compares the encoded byte count with the column's length from its metadata.
        if (bytes.size() > column.length)
            throw Error(QStringLiteral("Значение %1 длиннее %2 символов: «%3».")
                            .arg(what).arg(column.length).arg(value.toString()));
        if (baseType(column.type) == SQL_VARYING) {
            const quint16 length = quint16(bytes.size());
            memcpy(data, &length, sizeof length);
            memcpy(data + 2, bytes.constData(), size_t(bytes.size()));
        } else {
            // CHAR is filled with blanks to its full length before the text is copied in;
            // readValue trims those blanks again.
            memset(data, ' ', size_t(column.length));
            memcpy(data, bytes.constData(), size_t(bytes.size()));
        }
        return true;
    }
    case SQL_SHORT: storeInteger<qint16>(column, scaledInteger(column, value, what), data, what); return true;
    case SQL_LONG: storeInteger<qint32>(column, scaledInteger(column, value, what), data, what); return true;
    case SQL_INT64: storeInteger<qint64>(column, scaledInteger(column, value, what), data, what); return true;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double d = finiteNumber(value, what);
        if (baseType(column.type) == SQL_FLOAT) {
            // The float range is checked before narrowing, so a too-large double is refused
            // instead of becoming infinity.
            if (std::fabs(d) > double(std::numeric_limits<float>::max())) throw outOfRange(what, value);
            const float f = float(d);
            memcpy(data, &f, sizeof f);
        }
        else memcpy(data, &d, sizeof d);
        return true;
    }
    case SQL_TYPE_DATE: {
        // A QDateTime is accepted by taking its date, and years outside 1 to 9999 are refused
        // before encoding.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid()) throw badValue(what, value, "датой");
        checkStorable(d, what, value);
        const ISC_DATE v = encodeDate(d);
        memcpy(data, &v, sizeof v);
        return true;
    }
    case SQL_TYPE_TIME: {
        const QTime t = value.toTime();
        if (!t.isValid()) throw badValue(what, value, "временем");
        const ISC_TIME v = encodeTime(t);
        memcpy(data, &v, sizeof v);
        return true;
    }
    case SQL_TIMESTAMP: {
        // A bare QDate becomes the start of that day.
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!dt.isValid()) throw badValue(what, value, "датой и временем");
        checkStorable(dt.date(), what, value);
        const ISC_TIMESTAMP v{encodeDate(dt.date()), encodeTime(dt.time())};
        memcpy(data, &v, sizeof v);
        return true;
    }
    case SQL_BOOLEAN: *data = value.toBool() ? 1 : 0; return true;
    case SQL_BLOB: {
        ISC_QUAD id;
        // An existing BlobId is stored as a reference, without copying its contents. Any other
        // value is written as a new blob, inside db.call, in the database's current transaction.
        if (value.canConvert<BlobId>() && value.userType() == qMetaTypeId<BlobId>()) {
            const BlobId b = value.value<BlobId>();
            id = ISC_QUAD{ISC_LONG(b.high), b.low};
        } else {
            const QByteArray bytes = bytesFor(column, value);
            Firebird::IAttachment* attachment = db.attachment();
            Firebird::ITransaction* transaction = db.transaction();
            db.call([&] { id = writeBlob(attachment, transaction, bytes); });
        }
        memcpy(data, &id, sizeof id);
        return true;
    }
    // A SQL_NULL slot has no data bytes, yet it still reports a value as written.
    case SQL_NULL:
        return true;
    default:
        throw Error(QStringLiteral("Тип %1 значения %2 не поддерживается.").arg(column.type).arg(what));
    }
}

} // namespace tav
