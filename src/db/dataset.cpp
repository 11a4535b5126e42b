/*
 * Holds a select's rows in memory together with their field definitions, an edit state and an
 * optional master. open() loads the rows and makes the first one current. setValue normalizes each
 * value by field kind, moves Browse to Edit and recalculates lookup and calculated fields, while
 * newRowAt inserts a row with client defaults and master-link values in Insert state. Statement
 * parameters are resolved by paramValue from explicit params, OLD_/NEW_/MAS_ names, the row's own
 * fields and then the master's fields. A detail follows its master's current row through signals,
 * optionally after a single-shot delay, and stays closed while it waits.
 */
#include "dataset.h"

#include "database.h"
#include "fieldLimits.h"
#include "sqlText.h"
#include "statement.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>

namespace tav {

namespace {

// Order matters: blob checks come before the text check, so a text blob is Memo, not Text.
// Anything no test matches becomes Time.
FieldKind kindOf(const ColumnInfo& c) {
    if (c.isTextBlob()) return FieldKind::Memo;
    if (c.isBinaryBlob()) return FieldKind::Binary;
    if (c.isBoolean()) return FieldKind::Boolean;
    if (c.isDate()) return FieldKind::Date;
    if (c.isTimestamp()) return FieldKind::DateTime;
    if (c.isInteger()) return FieldKind::Integer;
    if (c.isNumber()) return FieldKind::Number;
    if (c.isText()) return FieldKind::Text;
    return FieldKind::Time;
}

// "current_date" becomes the date on which the row is made, and "True"/"False" in any case become
// booleans; every other value passes through unchanged.
QVariant clientDefaultValue(const QVariant& d) {
    if (d.typeId() == QMetaType::QString) {
        const QString s = d.toString();
        if (s.compare(QStringLiteral("current_date"), Qt::CaseInsensitive) == 0) return QDate::currentDate();
        if (s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return d;
}

// Null and empty text share the key "", so a search for "" finds a row whose value is null.
QString keyText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A date given as text is read in the Russian form (31.12.2026) or as ISO.
QDate dateOf(const QVariant& v) {
    // Example: "31.12.2026" matches the first format, "1.2.2026" the second, and "2026-12-31" the
    // ISO fallback; anything else gives an invalid date.
    if (v.typeId() != QMetaType::QString) return v.toDate();
    const QString text = v.toString().trimmed();
    for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid()) return d;
    }
    return QDate::fromString(text, Qt::ISODate);
}

QDateTime dateTimeOf(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v.toDateTime();
    const QString text = v.toString().trimmed();
    // Example: "31.12.2026 14:05" matches the second format, while "31.12.2026" alone matches none
    // and is taken as the start of that day.
    for (const QString& format : {QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("dd.MM.yyyy HH:mm"),
                                 QStringLiteral("d.M.yyyy H:mm:ss"), QStringLiteral("d.M.yyyy H:mm")}) {
        const QDateTime moment = QDateTime::fromString(text, format);
        if (moment.isValid()) return moment;
    }
    const QDate day = dateOf(text);
    if (day.isValid()) return day.startOfDay();
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

Dataset::Dataset(Database& database, const QString& name, QObject* parent) : QObject(parent), db(database) {
    setObjectName(name);
    connect(&db, &Database::reconnected, this, &Dataset::afterReconnect);
}

Dataset::~Dataset() = default;

void Dataset::setStatements(const Statements& statements) {
    sql = statements;
    // Cached statements were prepared for the old texts, so they are discarded.
    statementCache.clear();
}

void Dataset::setKeyFields(const QStringList& names) {
    keys.clear();
    // Stored upper-cased, matching the upper-cased names that field() and fieldIndex use.
    for (const QString& n : names) keys.append(n.toUpper());
}

QStringList Dataset::keyFields() const {
    if (!keys.isEmpty()) return keys;
    // With no explicit keys, the generator's key field serves as the key.
    return generatorKey.isEmpty() ? QStringList() : QStringList{generatorKey};
}

void Dataset::addCondition(const QString& name, const QString& text, bool enabled) {
    conditions.append({name, text, enabled});
}

void Dataset::setConditionEnabled(const QString& name, bool enabled) {
    // Every condition of that name, compared without case, is changed; nothing is read again until
    // applyConditions.
    for (Condition& c : conditions)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) c.enabled = enabled;
}

void Dataset::applyConditions() {
    // Pending edits are posted first; a refused post throws before close, so the rows stay as they
    // were.
    postPending();
    close();
    open();
}

bool Dataset::isConditionEnabled(const QString& name) const {
    // The first condition of the name decides, and an unknown name reads as disabled.
    for (const Condition& c : conditions)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.enabled;
    return false;
}

bool Dataset::hasCondition(const QString& name) const {
    return std::any_of(conditions.begin(), conditions.end(),
                       [&](const Condition& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList Dataset::conditionNames() const {
    QStringList names;
    for (const Condition& c : conditions) names.append(c.name);
    return names;
}

// Stored upper-cased, and paramValue consults these before any field, so a param shadows a field
// of the same name.
void Dataset::setParam(const QString& name, const QVariant& value) { params.insert(name.toUpper(), value); }

void Dataset::setMaster(Dataset* master) {
    // Every connection from the old master to this dataset is cut, and this dataset is taken out
    // of its details list.
    if (masterSet) disconnect(masterSet, nullptr, this, nullptr);
    if (masterSet) masterSet->details.removeAll(this);
    masterSet = master;
    if (!master) return;
    master->details.append(this);
    connect(master, &Dataset::currentRowChanged, this, &Dataset::masterRowChanged);
    connect(master, &Dataset::reset, this, &Dataset::masterMoved);
    // A posted master row is read here again only when the values that link
    // the lists changed (a new person got its number): a re-read would drop
    // nothing, but costs a query for every post.
    connect(master, &Dataset::posted, this, [this](int row) {
        if (row == masterSet->currentRow() && masterLink() != loadedLink) masterMoved();
    });
}

// The values the select takes from the master's current row.
QVariantList Dataset::masterLink() const {
    QVariantList link;
    if (!masterSet) return link;
    // There is one value per parameter of the select, in positional order, with no row: OLD_, NEW_
    // and own-field names find nothing here, so only explicit params, MAS_ names and the master's
    // same-named fields contribute, and the rest are null.
    for (const QString& name : toPositional(sql.select).params) link.append(paramValue(name, nullptr));
    return link;
}

void Dataset::setGenerator(const QString& generator, const QString& keyField) {
    generatorName = generator;
    generatorKey = keyField.toUpper();
}

FieldDef& Dataset::field(const QString& name) {
    const int i = fieldIndex(name);
    // Returns the existing definition or appends a new one; the reference holds only until defs
    // next changes.
    if (i >= 0) return defs[i];
    FieldDef def;
    def.name = name.toUpper();
    defs.append(def);
    indexByName.insert(def.name, int(defs.size() - 1));
    return defs.last();
}

int Dataset::fieldIndex(const QString& name) const { return indexByName.value(name.toUpper(), -1); }

FieldDef& Dataset::addCalculated(const QString& name, FieldKind kind, const QString& label) {
    FieldDef& def = field(name);
    // Calculated fields are always read-only.
    def.kind = kind;
    def.calculated = true;
    def.readOnly = true;
    if (!label.isEmpty()) def.label = label;
    return def;
}

FieldDef& Dataset::addLookup(const QString& name, const QString& keyField, Dataset* source, const QString& sourceKey,
                             const QString& resultField, const QString& label) {
    FieldDef& def = field(name);
    def.lookup = {source, keyField.toUpper(), sourceKey.toUpper(), resultField.toUpper()};
    if (!label.isEmpty()) def.label = label;
    // UniqueConnection means several lookups on the same source connect once; any reset of the
    // source recomputes every row.
    connect(source, &Dataset::reset, this, &Dataset::recalculateAll, Qt::UniqueConnection);
    return def;
}

// The query's columns take the first places, in the query's order; fields
// defined before that keep their settings. Other fields follow.
void Dataset::defineQueryFields(const QList<ColumnInfo>& columns) {
    // Name, kind, size, scale and limits are taken from the column even for a field defined
    // earlier; its other settings carry over. A field that came from an earlier query and is no
    // longer among the columns is dropped, and the index is rebuilt to match the new order.
    QList<FieldDef> ordered;
    for (const ColumnInfo& c : columns) {
        const int known = fieldIndex(c.name);
        FieldDef def = known >= 0 ? defs[known] : FieldDef{};
        def.name = c.name.toUpper();
        def.kind = kindOf(c);   // the column's type decides, even for a field defined before opening
        def.fromQuery = true;
        // Size is set only for text columns; 0 switches off the length check in normalized.
        def.size = c.isText() ? c.length : 0;
        def.scale = c.scale;
        applyColumnLimits(db, c, def);
        ordered.append(def);
    }
    for (const FieldDef& def : defs)
        if (!def.fromQuery && !std::any_of(columns.begin(), columns.end(),
                                           [&](const ColumnInfo& c) { return c.name.toUpper() == def.name; }))
            ordered.append(def);
    defs = ordered;
    indexByName.clear();
    for (int i = 0; i < defs.size(); ++i) indexByName.insert(defs[i].name, i);
}

QString Dataset::effectiveSelect() const {
    QStringList enabled;
    for (const Condition& c : conditions)
        if (c.enabled) enabled.append(c.text);
    return withConditions(sql.select, enabled);
}

QVariant Dataset::paramValue(const QString& name, const Row* row) const {
    // An explicit param always wins. A prefix whose field is not found falls through to the later
    // steps with the full name: "OLD_X" with no field X ends up looked for as a field named
    // "OLD_X", first here and then in the master, and otherwise reads as null.
    if (params.contains(name)) return params.value(name);
    auto ownField = [&](const QString& field, bool old) -> std::optional<QVariant> {
        const int i = fieldIndex(field);
        if (!row || i < 0) return std::nullopt;
        return (old ? row->old : row->values).value(i);
    };
    if (name.startsWith(QStringLiteral("OLD_")))
        if (auto v = ownField(name.mid(4), true)) return *v;
    if (name.startsWith(QStringLiteral("NEW_")))
        if (auto v = ownField(name.mid(4), false)) return *v;
    if (name.startsWith(QStringLiteral("MAS_")) && masterSet) return masterSet->value(name.mid(4));
    if (auto v = ownField(name, false)) return *v;
    if (masterSet && masterSet->fieldIndex(name) >= 0) return masterSet->value(name);
    return {};
}

Statement& Dataset::prepared(const QString& text) {
    // Each distinct text, which includes each combination of conditions, is prepared once and kept
    // until setStatements.
    auto& slot = statementCache[text];
    if (!slot) slot = db.prepare(text);
    return *slot;
}

Dataset::Fetched Dataset::fetch(const QString& select, const Row* context) {
    Statement& s = prepared(select);
    if (&s == pendingSelect) fetchRest();   // the same statement: its unread rows come first
    // Names are resolved when the statement runs, with context supplying the row that OLD_ and
    // NEW_ names read.
    s.setParams([&](const QString& name) { return paramValue(name, context); });
    Fetched result;
    result.rows = s.fetchAll();
    result.columns = s.columns();
    return result;
}

void Dataset::open() {
    if (isOpen()) return;
    emit aboutToReset();
    load();
    // An empty result leaves no current row (-1).
    current = rows.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit reset();
    emit currentRowChanged(current);
    reportReadFailure();
}

void Dataset::close() {
    if (!isOpen()) return;
    stopFetching();
    emit aboutToReset();
    rows.clear();
    rowsTouched();
    current = -1;
    setState(State::Inactive);
    emit reset();
}

// What was typed here or in a detail list is written before the rows move
// on; a refused post throws and nothing moves.
void Dataset::postPending() {
    // Detail lists are posted before this dataset's own row, so their unsaved rows are written
    // before the master row moves or is left.
    postDetails();
    if (rowState == State::Edit || rowState == State::Insert) post();
}

void Dataset::masterMoved() {
    // A follow still waiting is stopped so the rows are not read a second time.
    if (followTimer) followTimer->stop();
    if (!masterSet) return;
    // A closed master closes its details too.
    if (masterSet->isOpen()) reopen();
    else close();
}

// The master's current row moved: read its rows now, or once it stands still.
void Dataset::masterRowChanged() {
    if (followDelay <= 0) {
        masterMoved();
        return;
    }
    // Nothing happens when the rows shown already belong to this master row and no follow is
    // waiting.
    if (isOpen() && !isFollowPending() && masterLink() == loadedLink) return;   // already this row's rows
    if (!followTimer) {
        followTimer = new QTimer(this);
        followTimer->setSingleShot(true);
        connect(followTimer, &QTimer::timeout, this, &Dataset::masterMoved);
    }
    // start restarts a running timer, so a quick run of moves reads rows only once the master
    // stays put for followDelay ms.
    followTimer->start(followDelay);
    close();   // the rows of the row the master left are not shown, nor acted on
}

bool Dataset::isFollowPending() const { return followTimer && followTimer->isActive(); }

void Dataset::followMasterNow() {
    if (isFollowPending()) masterMoved();
}

void Dataset::setCurrentRow(int row) {
    // The same row or an out-of-range row changes nothing and posts nothing; if postPending
    // throws, current stays where it was.
    if (row == current || row < 0 || row >= rowCount()) return;
    postPending();
    current = row;
    emit currentRowChanged(current);
    pauseBatchesForMove();
}

QVariant Dataset::value(int row, int column) const {
    // An out-of-range row, a negative column or a column past the row's values gives an invalid
    // QVariant.
    if (row < 0 || row >= rowCount() || column < 0) return {};
    return rows[row].values.value(column);
}

QVariant Dataset::value(int row, const QString& name) const { return value(row, fieldIndex(name)); }
QVariant Dataset::value(const QString& name) const { return value(current, name); }

QVariant Dataset::oldValue(int row, const QString& name) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows[row].old.value(fieldIndex(name));
}

bool Dataset::isNull(int row, const QString& name) const { return value(row, name).isNull(); }

int Dataset::locate(const QString& name, const QVariant& v) const {
    const int column = fieldIndex(name);
    if (column < 0 || v.isNull()) return -1;
    fetchRest();
    auto it = locateIndex.find(column);
    if (it == locateIndex.end()) {
        QHash<QString, int> index;
        // The index is built from the last row to the first, so a repeated key maps to its first
        // row: keys 5, 7, 5 give "5" → row 0. It is built once per column and then kept in
        // locateIndex.
        for (int r = rowCount() - 1; r >= 0; --r) index.insert(keyText(rows[r].values.value(column)), r);
        it = locateIndex.insert(column, index);
    }
    return it->value(keyText(v), -1);
}

int Dataset::countOf(const QString& name, const QVariant& v) const {
    const int column = fieldIndex(name);
    if (column < 0 || v.isNull()) return 0;
    fetchRest();
    // Values are compared as text, so the number 5 and the string "5" count as equal.
    return int(std::count_if(rows.begin(), rows.end(),
                             [&](const Row& r) { return keyText(r.values.value(column)) == keyText(v); }));
}

QByteArray Dataset::blob(int row, const QString& name) {
    const int column = fieldIndex(name);
    if (row < 0 || row >= rowCount() || column < 0) return {};
    const QVariant& cell = rows[row].values[column];
    // The row keeps the blob's id, so an unchanged photo is written back as it is stored.
    if (cell.userType() == qMetaTypeId<BlobId>()) return db.readBlob(cell.value<BlobId>());
    return cell.toByteArray();
}

QVariant Dataset::normalized(const FieldDef& def, const QVariant& v) const {
    // Invalid and null values become null, and with emptyAsNull so does empty text or memo.
    if (!v.isValid() || v.isNull()) return {};
    if ((def.kind == FieldKind::Text || def.kind == FieldKind::Memo) && emptyAsNull && v.toString().isEmpty())
        return {};
    QVariant result = v;
    bool ok = true;
    switch (def.kind) {
    case FieldKind::Integer: result = v.toLongLong(&ok); break;
    // A failed conversion or NaN is refused: "abc" into a Number field throws.
    case FieldKind::Number: result = v.toDouble(&ok); ok = ok && !std::isnan(result.toDouble()); break;
    case FieldKind::Boolean: result = v.toBool(); break;
    case FieldKind::Date: result = dateOf(v); ok = result.toDate().isValid(); break;
    case FieldKind::DateTime: result = dateTimeOf(v); ok = result.toDateTime().isValid(); break;
    case FieldKind::Text:
    case FieldKind::Memo: result = v.toString(); break;
    default: break;
    }
    if (!ok)
        throw Error(QStringLiteral("Значение «%1» не подходит для поля «%2».").arg(v.toString(), def.displayName()));
    checkLimits(def, result, v);
    // The length is checked after checkLimits and counted in QString units against the column's
    // declared size.
    if (def.kind == FieldKind::Text && def.size > 0 && result.toString().size() > def.size)
        throw Error(QStringLiteral("Поле «%1» вмещает не больше %2 символов.").arg(def.displayName()).arg(def.size));
    return result;
}

void Dataset::setValue(int row, int column, const QVariant& v) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= defs.size()) return;
    // Setting a value in another row makes that row current first, which posts any pending edit of
    // the row being left.
    setCurrentRow(row);
    const FieldDef& def = defs[column];
    if (def.isLookup()) {
        // Choosing a name sets the key that the name stands for; a name that
        // several rows share stands for none of them.
        const Dataset* source = def.lookup.source;
        // Example: if two source rows carry the same name, locate finds the first but countOf
        // gives 2, so the choice is refused. A name that is not found sets the key to null.
        const int at = source->locate(def.lookup.resultField, v);
        if (at >= 0 && source->countOf(def.lookup.resultField, v) > 1)
            throw Error(QStringLiteral("«%1» — так названо несколько записей; выберите нужную из списка поля «%2».")
                            .arg(v.toString(), def.title()));
        // The recursive call sets the key column, whose recalculation refreshes this lookup's
        // shown value; if the key field is not defined, fieldIndex gives -1 and nothing is set.
        setValue(row, fieldIndex(def.lookup.keyField), at < 0 ? QVariant() : source->value(at, def.lookup.sourceKey));
        return;
    }
    const QVariant value = normalized(def, v);
    // An equal value with the same nullness changes neither state nor row and emits nothing; the
    // null check keeps null from counting as equal to 0 or empty text.
    if (rows[row].values[column] == value && rows[row].values[column].isNull() == value.isNull()) return;
    // Only Browse turns into Edit; a row in Insert stays in Insert.
    if (rowState == State::Browse) setState(State::Edit);
    rows[row].values[column] = value;
    rowsTouched();
    recalculate(row);
    emit rowChanged(row);
}

void Dataset::setValue(const QString& name, const QVariant& v) { setValue(current, fieldIndex(name), v); }

void Dataset::setLookupKey(int row, int lookupColumn, const QVariant& sourceKey) {
    if (lookupColumn < 0 || lookupColumn >= defs.size() || !defs[lookupColumn].isLookup()) return;
    setValue(row, fieldIndex(defs[lookupColumn].lookup.keyField), sourceKey);
}

void Dataset::setCalculated(int row, const QString& name, const QVariant& v) {
    const int column = fieldIndex(name);
    // Writes directly, with no normalizing, state change, recalculation or signal, so a calc
    // callback can call it without recursion.
    if (row >= 0 && row < rowCount() && column >= 0) rows[row].values[column] = v;
}

QVariant Dataset::lookupValue(const FieldDef& def, const Row& row) const {
    const Dataset* source = def.lookup.source;
    const int at = source->locate(def.lookup.sourceKey, row.values.value(fieldIndex(def.lookup.keyField)));
    return at < 0 ? QVariant() : source->value(at, def.lookup.resultField);
}

void Dataset::recalculate(int row) {
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].isLookup()) rows[row].values[i] = lookupValue(defs[i], rows[row]);
    if (calc) calc(*this, row);
}

void Dataset::recalculateAll() {
    if (!isOpen()) return;
    // The whole pass sits inside a single aboutToReset/reset pair, however many rows there are.
    emit aboutToReset();
    for (int r = 0; r < rowCount(); ++r) recalculate(r);
    emit reset();
}

void Dataset::setState(State state) {
    // stateChanged is emitted only on an actual change.
    if (rowState == state) return;
    rowState = state;
    emit stateChanged(state);
}

void Dataset::applyMasterLink(Row& row) const {
    if (!masterSet) return;
    // Only conditions of the select that set a column equal to a parameter are copied; a null
    // master value is skipped, so the client default stays.
    for (const ParamLink& link : equalityLinks(sql.select)) {
        const int column = fieldIndex(link.column);
        const QVariant v = paramValue(link.param, nullptr);
        if (column >= 0 && !v.isNull()) row.values[column] = v;
    }
}

void Dataset::newRowAt(int at) {
    // A waiting follow is done first so the new row lands among the rows of the master's current
    // row.
    followMasterNow();
    if (!isOpen()) open();
    // A row in Edit or Insert is posted first; a refused post throws before any row is added.
    if (rowState != State::Browse) post();
    if (beforeInsert) beforeInsert(*this);
    Row r;
    for (const FieldDef& def : defs) r.values.append(clientDefaultValue(def.clientDefault));
    applyMasterLink(r);
    // The old values of a new row are all null, so OLD_ parameters read null for it.
    r.old = QVariantList(r.values.size());
    emit rowAboutToBeInserted(at);
    rows.insert(at, r);
    rowsTouched();
    current = at;
    setState(State::Insert);
    // newRow runs after defaults and master values are in place, and before lookups and calculated
    // fields are computed.
    if (newRow) newRow(*this, at);
    recalculate(at);
    emit rowInserted(at);
    emit currentRowChanged(at);
}

void Dataset::append() {
    fetchRest();   // the end is the end of every row
    newRowAt(rowCount());
}
// Inserts before the current row, or at 0 when there is none.
void Dataset::insert() { newRowAt(std::max(current, 0)); }

void Dataset::checkRequired(const Row& row) const {
    // The generator's key field may still be null on a row being inserted; every other required
    // stored field must have a value.
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].required && defs[i].isStored() && row.values.value(i).isNull() &&
            !(defs[i].name == generatorKey && rowState == State::Insert))
            throw Error(QStringLiteral("Не заполнено поле \"%1\"").arg(nameForUser(i)));
}

void Dataset::cancel() {
    // An inserted row is removed outright; an edited row gets back its old values.
    if (rowState == State::Insert) {
        setState(State::Browse);
        dropCurrentRow();
    } else if (rowState == State::Edit) {
        rows[current].values = rows[current].old;
        rowsTouched();
        recalculate(current);
        setState(State::Browse);
        emit rowChanged(current);
    }
}

// Takes the current row out of the list; the next row (or the last) becomes current.
void Dataset::dropCurrentRow() {
    const int row = current;
    emit rowAboutToBeRemoved(row);
    rows.removeAt(row);
    rowsTouched();
    // Example: removing row 4 of 5 leaves 4 rows and makes row 3 current; removing the only row
    // leaves -1.
    current = std::min(row, rowCount() - 1);
    emit rowRemoved(row);
    emit currentRowChanged(current);
}

} // namespace tav
