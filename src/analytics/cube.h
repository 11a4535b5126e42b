#pragma once
// The cube: the rows of a query held column by column in compact form. Each
// field keeps one small code per row (1, 2 or 4 bytes, as many as its number
// of distinct values needs) and a dictionary of its distinct values, so the
// memory grows with rows times fields in bytes. The cube is filled in one
// pass as the rows are read and never changes afterwards.
#include "exactNumber.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tav {

struct ColumnInfo;

namespace analytics {

// What a field holds; it decides the display format and the measures offered.
enum class ValueKind { Text, Integer, Float, Currency, Date, DateTime, Time, Boolean };

ValueKind kindOfColumn(const ColumnInfo& column);
bool isNumeric(ValueKind kind);    // integer, float, currency
bool isTemporal(ValueKind kind);   // date, date-time

// The parts a date splits into; Value is the whole value.
enum class DatePart { Value, Year, Quarter, Month, Day };

// A value from its number (CubeField::number): the inverse for every kind but text.
QVariant valueOfNumber(ValueKind kind, double number);

// Row codes of one field, each as wide as the largest code needs.
class CodeColumn {
public:
    void push(uint32_t code);
    uint32_t at(size_t row) const;
    // Copies the codes of rows [from, from + count) into `out`.
    void read(size_t from, size_t count, uint32_t* out) const;
    size_t size() const { return count; }
    int width() const { return bytesPerCode; }
    size_t bytes() const { return data.capacity(); }
    void shrink() { data.shrink_to_fit(); }

private:
    void widen(int newWidth);

    std::vector<uint8_t> data;
    size_t count = 0;
    int bytesPerCode = 1;
};

// Numbers are exact where the database's are: integers by their 64-bit
// value, NUMERIC and DECIMAL as whole units of their scale. A floating field
// whose every value is a short decimal (an amount stored as a double) counts
// as that decimal too; any other floating field stays in doubles.
class CubeField final {
public:
    // Code 0 always stands for NULL.
    static constexpr uint32_t nullCode = 0;
    // The most decimals a floating value may have to count as a decimal.
    static constexpr int floatingDecimalsLimit = 9;

    // `decimals`: the scale of a NUMERIC or DECIMAL field; -1 when unknown.
    CubeField(QString name, ValueKind kind, int decimals = -1);

    const QString& name() const { return fieldName; }
    ValueKind kind() const { return valueKind; }

    // Whether every value of this numeric field is held exactly, as units
    // of 10^-scale().
    bool isExact() const { return exactUnits; }
    int scale() const { return unitScale; }
    int64_t units(uint32_t code) const { return unitsByCode[code]; }
    // The exact value of a code; none for NULL and for inexact fields.
    std::optional<ExactNumber> exact(uint32_t code) const;

    // Distinct values, NULL included (as code 0) whether or not a row holds it.
    uint32_t distinctCount() const { return uint32_t(numbers.size()); }
    // Whether some row holds NULL.
    bool hasNulls() const { return anyNull; }
    uint32_t code(size_t row) const { return codes.at(row); }
    const CodeColumn& rowCodes() const { return codes; }

    // The value of a code: texts as QString (without trailing blanks, which
    // the database does not compare), numbers as double or qint64,
    // dates, date-times and times as the Qt types, booleans as bool.
    QVariant value(uint32_t code) const;
    // A number for every code: the number itself, the day number of a date,
    // milliseconds for date-times and times, 1/0 for booleans, NaN for NULL
    // and for texts.
    double number(uint32_t code) const { return numbers[code]; }
    const std::vector<double>& codeNumbers() const { return numbers; }
    // A stable text for a code that survives saving (layouts name values by it).
    QString key(uint32_t code) const;
    // The code with that key, or -1.
    int64_t codeOfKey(const QString& key) const;

    // The order of the codes when sorted by value, NULL first: rank[code].
    const std::vector<uint32_t>& ranks() const;

    // A part of a date field: for every code the part's code (0 for NULL),
    // and the number of part codes. Part codes sort like the part's values.
    struct Part {
        std::vector<uint32_t> codeOf;   // by field code
        std::vector<int> values;        // year, quarter, month or day, by part code (index 0 unused)
    };
    const Part& part(DatePart which) const;

    size_t memoryBytes() const;

    // Building (one value per row, in row order).
    void append(const QVariant& value);
    void finishBuilding();

private:
    uint32_t encodeNumber(double stored);
    uint32_t encodeBits(quint64 bits, double stored);
    uint32_t encodeText(const QString& text);
    uint32_t lookupText(const QString& text);
    void findUnits();
    int64_t codeOfNumberKey(const QString& key) const;

    QString fieldName;
    ValueKind valueKind;
    int unitScale = 0;
    bool exactUnits = false;
    CodeColumn codes;
    std::vector<double> numbers;        // by code
    std::vector<int64_t> unitsByCode;   // by code, exact fields only
    std::vector<QString> texts;         // by code, text fields only
    QHash<quint64, uint32_t> numberCodes;   // building only: the bits of the number (of the integer) -> code
    QHash<QString, uint32_t> textCodes;      // building only
    quint64 lastBits = 0;               // the previous row's value, a shortcut for runs
    uint32_t lastCode = nullCode;
    bool hasLast = false;
    bool anyNull = false;
    mutable std::vector<uint32_t> rankCache;
    mutable QHash<QString, uint32_t> keyIndex;   // made when first asked for
    mutable std::unique_ptr<Part> partCache[5];
};

// The columns of the query as the cube sees them.
struct CubeColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
    int decimals = -1;   // the scale of a NUMERIC or DECIMAL column
};

class Cube final {
public:
    Cube() = default;
    Cube(const Cube&) = delete;
    Cube& operator=(const Cube&) = delete;

    // Starts a new cube over these columns (whatever it held is dropped).
    void begin(const QList<CubeColumn>& columns);
    // Adds rows, each with one value per column in column order.
    void append(const QList<QVariantList>& rows);
    void appendRow(const QVariantList& row);
    void finish();
    void clear();

    bool isEmpty() const { return fieldList.empty(); }
    size_t rowCount() const { return rows; }
    int fieldCount() const { return int(fieldList.size()); }
    const CubeField& field(int index) const { return *fieldList[size_t(index)]; }
    int fieldIndex(const QString& name) const;   // -1 when there is none
    QStringList fieldNames() const;               // in the query's order
    size_t memoryBytes() const;

private:
    std::vector<std::unique_ptr<CubeField>> fieldList;
    size_t rows = 0;
};

} // namespace analytics
} // namespace tav
