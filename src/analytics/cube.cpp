/*
 * Holds query results in memory, column by column. Each CubeField stores every distinct value once
 * and keeps per-row codes in a CodeColumn whose width grows from one to two to four bytes as codes
 * get larger. Cube::begin makes one field per column; appendRow and append feed rows through
 * CubeField::append; finish must follow the last row. finish works out exact decimal units and
 * drops the lookup maps used while building. Afterwards fields answer values, exact numbers, keys
 * and code lookups for saved filters, and lazily cached sort ranks and date parts.
 */
#include "cube.h"

#include "statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include <ibase.h>

namespace tav::analytics {

namespace {

// Date-times are stored as Julian day × msPerDay plus milliseconds since midnight, so noon of day
// 2460000 is 2460000 × 86400000 + 43200000.
constexpr double msPerDay = 86400000.0;
const QString nullKey = QStringLiteral("\u0001");   // never a character of a stored text

// The database compares texts as if the shorter were padded with blanks.
QString withoutTrailingBlanks(const QString& text) {
    // "ab  " becomes "ab" and "  " becomes empty; a text without trailing blanks is returned
    // unchanged.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    return end == text.size() ? text : text.left(end);
}

QDate dateOfNumber(ValueKind kind, double n) {
    // floor keeps a date-time on its own day, including before the Julian epoch where truncation
    // would round toward zero.
    const double day = kind == ValueKind::DateTime ? std::floor(n / msPerDay) : n;
    return QDate::fromJulianDay(qint64(day));
}

} // namespace

// The order of checks matters: boolean, date, timestamp and time are tested before the integer and
// number tests. Clearing the lowest bit drops the nullable flag that ibase.h SQL type codes carry.
ValueKind kindOfColumn(const ColumnInfo& c) {
    if (c.isBoolean()) return ValueKind::Boolean;
    if (c.isDate()) return ValueKind::Date;
    if (c.isTimestamp()) return ValueKind::DateTime;
    if ((c.type & ~1) == SQL_TYPE_TIME) return ValueKind::Time;
    if (c.isInteger()) return ValueKind::Integer;
    // A scaled NUMERIC or DECIMAL (negative scale) that is not DOUBLE or FLOAT becomes Currency;
    // every other number becomes Float.
    if (c.isNumber()) return c.scale < 0 && (c.type & ~1) != SQL_DOUBLE && (c.type & ~1) != SQL_FLOAT
                                 ? ValueKind::Currency
                                 : ValueKind::Float;
    return ValueKind::Text;
}

bool isNumeric(ValueKind k) { return k == ValueKind::Integer || k == ValueKind::Float || k == ValueKind::Currency; }
bool isTemporal(ValueKind k) { return k == ValueKind::Date || k == ValueKind::DateTime; }

// --- CodeColumn -------------------------------------------------------------

void CodeColumn::push(uint32_t code) {
    // The width follows the largest code seen: 200 needs 1 byte, 300 needs 2, 70000 needs 4.
    // Widths only grow, and widening happens before the new code is written.
    const int need = code <= 0xFF ? 1 : code <= 0xFFFF ? 2 : 4;
    if (need > bytesPerCode) widen(need);
    // The buffer grows by one slot and the code is written into it; memcpy avoids unaligned
    // multi-byte stores.
    const size_t at = count * size_t(bytesPerCode);
    data.resize(at + size_t(bytesPerCode));
    switch (bytesPerCode) {
    case 1: data[at] = uint8_t(code); break;
    case 2: { const uint16_t v = uint16_t(code); memcpy(&data[at], &v, 2); break; }
    default: memcpy(&data[at], &code, 4); break;
    }
    ++count;
}

uint32_t CodeColumn::at(size_t row) const {
    uint32_t out = 0;
    read(row, 1, &out);
    return out;
}

// No bounds are checked: from + n must not exceed count.
void CodeColumn::read(size_t from, size_t n, uint32_t* out) const {
    const uint8_t* p = data.data() + from * size_t(bytesPerCode);
    switch (bytesPerCode) {
    case 1:
        for (size_t i = 0; i < n; ++i) out[i] = p[i];
        break;
    case 2:
        for (size_t i = 0; i < n; ++i) {
            uint16_t v;
            memcpy(&v, p + 2 * i, 2);
            out[i] = v;
        }
        break;
    default:
        memcpy(out, p, 4 * n);
        break;
    }
}

// Decodes every stored code and pushes it again at the new width. Pushing cannot recurse, because
// each code fits the width now set.
void CodeColumn::widen(int newWidth) {
    std::vector<uint32_t> all(count);
    read(0, count, all.data());
    data.clear();
    // clear() keeps the capacity, so reserve keeps the larger of that and twice the new byte
    // count.
    data.reserve(std::max(data.capacity(), count * size_t(newWidth) * 2));
    bytesPerCode = newWidth;
    const size_t n = count;
    count = 0;
    for (size_t i = 0; i < n; ++i) push(all[i]);
}

// --- CubeField --------------------------------------------------------------

CubeField::CubeField(QString name, ValueKind kind, int decimals)
    : fieldName(std::move(name)), valueKind(kind), unitScale(kind == ValueKind::Currency ? decimals : -1) {
    numbers.push_back(std::numeric_limits<double>::quiet_NaN());   // code 0: NULL
    // Text and integer tables also get a slot for the NULL code, so texts[code] and
    // unitsByCode[code] line up with numbers[code].
    if (kind == ValueKind::Text) texts.emplace_back();
    if (kind == ValueKind::Integer) unitsByCode.push_back(0);
}

void CubeField::append(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        codes.push(nullCode);
        hasLast = false;
        // anyNull records that the field holds at least one NULL.
        anyNull = true;
        return;
    }
    if (valueKind == ValueKind::Text) {
        // Binary blobs are shown by a word, not by their bytes.
        codes.push(encodeText(v.typeId() == QMetaType::QString ? withoutTrailingBlanks(v.toString())
                                                               : QStringLiteral("(двоичные данные)")));
        return;
    }
    if (valueKind == ValueKind::Integer) {
        // By the integer itself: beyond 2^53 neighbouring integers share a double.
        const qint64 i = v.toLongLong();
        // A new integer receives code unitsByCode.size(), and only then is it appended, keeping
        // unitsByCode indexed by code. For example, 2^53 and 2^53+1 get separate codes.
        const uint32_t code = encodeBits(quint64(i), double(i));
        if (code == unitsByCode.size()) unitsByCode.push_back(i);
        codes.push(code);
        return;
    }
    // Dates map to Julian days, times to milliseconds since midnight, booleans to 1 or 0, and
    // other kinds to their double value.
    double n = 0;
    switch (valueKind) {
    case ValueKind::Date: n = double(v.toDate().toJulianDay()); break;
    case ValueKind::DateTime: {
        const QDateTime at = v.toDateTime();
        n = double(at.date().toJulianDay()) * msPerDay + at.time().msecsSinceStartOfDay();
        break;
    }
    case ValueKind::Time: n = v.toTime().msecsSinceStartOfDay(); break;
    case ValueKind::Boolean: n = v.toBool() ? 1 : 0; break;
    default: n = v.toDouble(); break;
    }
    codes.push(encodeNumber(n));
}

uint32_t CubeField::encodeNumber(double stored) {
    if (stored == 0) stored = 0;   // -0 and 0 are one value
    return encodeBits(std::bit_cast<quint64>(stored), stored);
}

// A run of the same bit pattern reuses the last code without a hash lookup. A new value takes the
// next index in numbers, so codes follow first appearance.
uint32_t CubeField::encodeBits(quint64 bits, double stored) {
    if (hasLast && bits == lastBits) return lastCode;
    auto found = numberCodes.constFind(bits);
    uint32_t code;
    if (found != numberCodes.constEnd()) {
        code = *found;
    } else {
        code = uint32_t(numbers.size());
        numbers.push_back(stored);
        numberCodes.insert(bits, code);
    }
    lastBits = bits;
    lastCode = code;
    hasLast = true;
    return code;
}

uint32_t CubeField::encodeText(const QString& text) {
    // Consecutive equal texts skip the hash lookup.
    if (hasLast && texts[lastCode] == text) return lastCode;
    lastCode = lookupText(text);
    hasLast = true;
    return lastCode;
}

uint32_t CubeField::lookupText(const QString& text) {
    auto found = textCodes.constFind(text);
    if (found != textCodes.constEnd()) return *found;
    const uint32_t code = uint32_t(texts.size());
    texts.push_back(text);
    // numbers gets a NaN slot for each new text so it stays aligned with texts.
    numbers.push_back(std::numeric_limits<double>::quiet_NaN());
    textCodes.insert(text, code);
    return code;
}

// findUnits runs first because it reads numbers; the bit and text maps are needed only while
// encoding, so they are then released.
void CubeField::finishBuilding() {
    findUnits();
    numberCodes = {};
    textCodes = {};
    hasLast = false;
    codes.shrink();
    numbers.shrink_to_fit();
    unitsByCode.shrink_to_fit();
    texts.shrink_to_fit();
}

// Integers hold their units already. A NUMERIC field's doubles are whole
// units of its scale; a floating field's are decimals when each one's
// shortest text is. One value that is neither leaves the field in doubles.
void CubeField::findUnits() {
    // Integer fields are already exact at scale 0; append filled unitsByCode.
    if (valueKind == ValueKind::Integer) {
        exactUnits = true;
        unitScale = 0;
        return;
    }
    // Text, date, time and boolean fields never get exact units.
    if (valueKind != ValueKind::Currency && valueKind != ValueKind::Float) return;
    std::vector<ExactNumber> found(numbers.size());
    int scale = std::max(unitScale, 0);
    // First pass: a Currency value is scaled and rounded, so 12.34 at 2 decimals becomes 1234
    // units; magnitudes of 9.2e18 units or more fail. A Float value becomes exact only through
    // ofDouble within floatingDecimalsLimit. Any failure leaves the field in doubles.
    for (size_t c = 1; c < numbers.size(); ++c) {
        std::optional<ExactNumber> value;
        if (unitScale >= 0) {
            const double units = numbers[c] * std::pow(10.0, unitScale);
            if (std::fabs(units) < 9.2e18) value = ExactNumber(std::llround(units), unitScale);
        } else {
            value = ExactNumber::ofDouble(numbers[c], floatingDecimalsLimit);
        }
        if (!value) return;
        found[c] = *value;
        scale = std::max(scale, value->scale());
    }
    // Second pass: every value is brought to the largest scale seen. For example, 1.5 (15 at scale
    // 1) and 2.25 (225 at scale 2) become 150 and 225. A product outside ±(2^63−1) leaves the
    // field in doubles.
    std::vector<int64_t> units(numbers.size(), 0);
    for (size_t c = 1; c < numbers.size(); ++c) {
        WideInt u = 0;
        if (__builtin_mul_overflow(found[c].units(), powerOfTen(scale - found[c].scale()), &u) ||
            u > std::numeric_limits<int64_t>::max() || u < -std::numeric_limits<int64_t>::max())
            return;
        units[c] = int64_t(u);
    }
    unitsByCode = std::move(units);
    unitScale = scale;
    exactUnits = true;
}

std::optional<ExactNumber> CubeField::exact(uint32_t code) const {
    // NULL, out-of-range codes and fields without exact units give nullopt.
    if (!exactUnits || code == nullCode || code >= distinctCount()) return std::nullopt;
    return ExactNumber(unitsByCode[code], unitScale);
}

QVariant CubeField::value(uint32_t code) const {
    if (code == nullCode || code >= distinctCount()) return {};
    if (valueKind == ValueKind::Text) return texts[code];
    // Integers come from unitsByCode so values beyond 2^53 keep every digit.
    if (valueKind == ValueKind::Integer) return qint64(unitsByCode[code]);
    return valueOfNumber(valueKind, numbers[code]);
}

QVariant valueOfNumber(ValueKind kind, double n) {
    // NaN marks NULL and text slots in numbers, so both give an invalid QVariant.
    if (std::isnan(n)) return {};
    switch (kind) {
    case ValueKind::Text: return {};
    case ValueKind::Integer: return qint64(std::llround(n));
    case ValueKind::Date: return dateOfNumber(kind, n);
    case ValueKind::DateTime: {
        // The day is floored and the remainder becomes the time, so 2460000.5 × msPerDay gives day
        // 2460000 at 12:00.
        const double day = std::floor(n / msPerDay);
        return QDateTime(QDate::fromJulianDay(qint64(day)), QTime::fromMSecsSinceStartOfDay(int(n - day * msPerDay)));
    }
    case ValueKind::Time: return QTime::fromMSecsSinceStartOfDay(int(n));
    case ValueKind::Boolean: return n != 0;
    default: return n;
    }
}

// NULL maps to the reserved key. Floats use 17 significant digits, enough to tell any two doubles
// apart; dates and times use ISO text.
QString CubeField::key(uint32_t code) const {
    const QVariant v = value(code);
    if (v.isNull()) return nullKey;
    switch (valueKind) {
    case ValueKind::Text: return v.toString();
    case ValueKind::Integer: return QString::number(v.toLongLong());
    case ValueKind::Date: return v.toDate().toString(Qt::ISODate);
    case ValueKind::DateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case ValueKind::Time: return v.toTime().toString(Qt::ISODateWithMs);
    case ValueKind::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString::number(v.toDouble(), 'g', 17);
    }
}

int64_t CubeField::codeOfKey(const QString& wanted) const {
    // The key index is built on the first lookup and reused by later calls.
    if (keyIndex.isEmpty())
        for (uint32_t c = 0; c < distinctCount(); ++c) keyIndex.insert(key(c), c);
    auto found = keyIndex.constFind(wanted);
    // Keys saved before texts were compared without their trailing blanks.
    if (found == keyIndex.constEnd() && valueKind == ValueKind::Text)
        found = keyIndex.constFind(withoutTrailingBlanks(wanted));
    if (found != keyIndex.constEnd()) return int64_t(*found);
    // Text keys are also tried with trailing blanks removed. Non-integer exact fields then fall
    // back to matching by units; -1 means no code matches.
    return exactUnits && valueKind != ValueKind::Integer ? codeOfNumberKey(wanted) : -1;
}

// A number's key names the double it was read as; the same amount read
// another way may differ in its last binary digit, so it matches by units.
int64_t CubeField::codeOfNumberKey(const QString& wanted) const {
    bool ok = false;
    const double number = wanted.toDouble(&ok);
    const std::optional<ExactNumber> asked = ok ? ExactNumber::ofDouble(number, unitScale) : std::nullopt;
    if (!asked) return -1;
    // The parsed amount is rescaled to the field's scale: 3 units at scale 1 against a field of
    // scale 2 compares as 30. The scan returns the first code with equal units.
    const WideInt units = asked->units() * powerOfTen(unitScale - asked->scale());
    for (uint32_t c = 1; c < distinctCount(); ++c)
        if (unitsByCode[c] == units) return c;
    return -1;
}

const std::vector<uint32_t>& CubeField::ranks() const {
    // The cache is reused while its size matches the distinct count.
    if (rankCache.size() == distinctCount()) return rankCache;
    std::vector<uint32_t> order(distinctCount());
    std::iota(order.begin(), order.end(), 0u);
    // Sorting starts after code 0, so NULL always ranks first. Texts sort locale-aware, exact
    // fields by units and others by double. rankCache inverts the order: texts "b" (code 1) and
    // "a" (code 2) give ranks 2 and 1.
    if (valueKind == ValueKind::Text) {
        std::sort(order.begin() + 1, order.end(),
                  [this](uint32_t a, uint32_t b) { return QString::localeAwareCompare(texts[a], texts[b]) < 0; });
    } else if (exactUnits) {
        std::sort(order.begin() + 1, order.end(),
                  [this](uint32_t a, uint32_t b) { return unitsByCode[a] < unitsByCode[b]; });
    } else {
        std::sort(order.begin() + 1, order.end(), [this](uint32_t a, uint32_t b) { return numbers[a] < numbers[b]; });
    }
    rankCache.assign(order.size(), 0);
    for (uint32_t r = 0; r < order.size(); ++r) rankCache[order[r]] = r;
    return rankCache;
}

const CubeField::Part& CubeField::part(DatePart which) const {
    // Each date part is computed once per field and cached.
    std::unique_ptr<Part>& slot = partCache[int(which)];
    if (slot) return *slot;
    slot = std::make_unique<Part>();
    Part& p = *slot;
    p.codeOf.assign(distinctCount(), 0);
    auto partValue = [&](const QDate& d) {
        switch (which) {
        case DatePart::Year: return d.year();
        case DatePart::Quarter: return (d.month() - 1) / 3 + 1;
        case DatePart::Month: return d.month();
        case DatePart::Day: return d.day();
        case DatePart::Value: break;
        }
        return 0;
    };
    std::vector<int> seen;
    // Part codes follow sorted part values, with part code 0 for NULL. For example, months 3, 1, 3
    // for codes 1 to 3 give values [0, 1, 3] and codeOf 2, 1, 2. The quarter is (month−1)/3+1, so
    // May is quarter 2.
    for (uint32_t c = 1; c < distinctCount(); ++c) seen.push_back(partValue(dateOfNumber(valueKind, numbers[c])));
    std::vector<int> distinct = seen;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    p.values.assign(1, 0);
    p.values.insert(p.values.end(), distinct.begin(), distinct.end());
    for (uint32_t c = 1; c < distinctCount(); ++c)
        p.codeOf[c] = uint32_t(std::lower_bound(distinct.begin(), distinct.end(), seen[c - 1]) - distinct.begin()) + 1;
    return p;
}

size_t CubeField::memoryBytes() const {
    // Counts the codes, the capacities of numbers and unitsByCode, and two bytes per UTF-16 unit
    // of each text. Hash maps and caches are not counted.
    size_t total = codes.bytes() + numbers.capacity() * sizeof(double) + unitsByCode.capacity() * sizeof(int64_t);
    for (const QString& t : texts) total += sizeof(QString) + size_t(t.capacity()) * 2;
    return total;
}

// --- Cube -------------------------------------------------------------------

void Cube::begin(const QList<CubeColumn>& columns) {
    // Any previous fields are discarded, so begin can start a new load.
    clear();
    for (const CubeColumn& c : columns) fieldList.push_back(std::make_unique<CubeField>(c.name, c.kind, c.decimals));
}

void Cube::appendRow(const QVariantList& row) {
    // A short row yields invalid QVariants, stored as NULL; extra columns are ignored.
    for (size_t i = 0; i < fieldList.size(); ++i) fieldList[i]->append(row.value(qsizetype(i)));
    ++rows;
}

void Cube::append(const QList<QVariantList>& batch) {
    for (const QVariantList& row : batch) appendRow(row);
}

void Cube::finish() {
    for (auto& f : fieldList) f->finishBuilding();
}

void Cube::clear() {
    fieldList.clear();
    rows = 0;
}

// A linear scan returning the first field with that name, or -1.
int Cube::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fieldList.size(); ++i)
        if (fieldList[i]->name() == name) return int(i);
    return -1;
}

QStringList Cube::fieldNames() const {
    QStringList names;
    for (const auto& f : fieldList) names.append(f->name());
    return names;
}

size_t Cube::memoryBytes() const {
    size_t total = 0;
    for (const auto& f : fieldList) total += f->memoryBytes();
    return total;
}

} // namespace tav::analytics
