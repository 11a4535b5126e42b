#include "journalSchema.h"

#include "database.h"
#include "error.h"
#include "schemaChange.h"

#include <algorithm>
#include <vector>

namespace tav {

namespace {

const JournaledTable tables[] = {
    {QStringLiteral("MEMBER"), {QStringLiteral("ID")}, QStringLiteral("ID")},
    {QStringLiteral("BOX"), {QStringLiteral("ID")}, QStringLiteral("OWNER_ID")},
    {QStringLiteral("RENTER"), {QStringLiteral("BOX_ID"), QStringLiteral("MEMBER_ID")}, QStringLiteral("MEMBER_ID")},
    {QStringLiteral("CAR"), {QStringLiteral("GOS_NUMBER")}, QStringLiteral("OWNER")},
    {QStringLiteral("DRIVER"), {QStringLiteral("CAR_N"), QStringLiteral("MEMBER_ID")}, QStringLiteral("MEMBER_ID")},
    {QStringLiteral("PAY"), {QStringLiteral("MEMBER_ID"), QStringLiteral("STAMP")}, QStringLiteral("MEMBER_ID")},
};

// A heap without keys or indexes: a change costs the one page its row goes
// to, while a key, an index or a generator would each add a page written at
// every commit. Rows are ordered by time, transaction and position. CHANGES
// holds the values of every column but the long texts, which go to NOTES (a
// blob costs a record of its own, so only a changed note makes one); it is
// as wide as the widest table needs, a wider one costing every row bytes.
const char* const createTable = R"(create table JOURNAL (
  CHANGED_AT      timestamp default current_timestamp not null,
  USER_NAME       varchar(63) character set UTF8 not null,
  ROLE_NAME       varchar(63) character set UTF8,
  CLIENT_ADDRESS  varchar(255) character set UTF8,
  TRANSACTION_ID  bigint not null,
  TABLE_NAME      varchar(31) not null,
  RECORD_KEY      varchar(100) not null,
  OLD_KEY         varchar(100),
  KIND            char(1) not null,
  PERSON_ID       integer,
  CHANGES         varchar(%1) not null,
  NOTES           blob sub_type text
))";

// The widest CHANGES can be within the 64 KB of a row.
constexpr int largestRoom = 32000;

const char* const createException =
    "create or alter exception JOURNAL_READ_ONLY "
    "'Записи журнала изменений может изменять и удалять только владелец базы данных'";

// A second lock besides the grants: an UPDATE or DELETE granted on the journal
// by mistake (a "grant all" over every table) still changes nothing.
const char* const guardTrigger = R"(create or alter trigger JOURNAL_GUARD for JOURNAL
active before update or delete position 0
as
begin
  if (current_user is distinct from 'SYSDBA' and current_user is distinct from
      (select trim(RDB$OWNER_NAME) from RDB$RELATIONS where RDB$RELATION_NAME = 'JOURNAL')) then
    exception JOURNAL_READ_ONLY;
end)";

struct Column {
    QString name;
    int type = 0;
    int subType = 0;
    int length = 0;   // characters of a text column
    bool isBlob() const { return type == 261; }
    bool isTextBlob() const { return isBlob() && subType == 1; }
    bool isText() const { return type == 14 || type == 37; }
};

// The stored columns of a table in their order; empty when there is no such table.
QList<Column> columnsOf(Database& db, const QString& table) {
    QList<Column> columns;
    const QList<QVariantList> rows = db.select(
        QStringLiteral("select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), "
                       "coalesce(f.RDB$CHARACTER_LENGTH, 0) "
                       "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "where rf.RDB$RELATION_NAME = :TABLE_NAME and f.RDB$COMPUTED_BLR is null "
                       "order by rf.RDB$FIELD_POSITION"),
        {{QStringLiteral("TABLE_NAME"), table}});
    for (const QVariantList& r : rows)
        columns.append({r[0].toString(), r[1].toInt(), r[2].toInt(), r[3].toInt()});
    return columns;
}

// A value in the journal's text: its length in characters, a colon and the
// text itself, or "-" for NULL. A binary blob is written as its size in bytes.
QString encoded(const Column& c, const QString& context) {
    const QString value = c.isBlob() && !c.isTextBlob() ? QStringLiteral("octet_length(%1.%2)").arg(context, c.name)
                                                       : context + u'.' + c.name;
    return QStringLiteral("coalesce(char_length(%1) || ':' || %1, '-')").arg(value);
}

// "NAME old new" and a line feed, added when the column's value differs. In
// an insert every old value is NULL, in a delete every new one, so the same
// test lists the values given or removed.
QString changeLine(const Column& c, const QString& into) {
    return QStringLiteral("  if (old.%1 is distinct from new.%1) then\n"
                          "    %2 = %3 || '%1 ' || %4 || ' ' || %5 || ascii_char(10);\n")
        .arg(c.name, into, into == u"NOTES" ? QStringLiteral("coalesce(NOTES, '')") : into, encoded(c, "old"),
             encoded(c, "new"));
}

QString keyText(const JournaledTable& t, const QString& context) {
    QStringList parts;
    for (const QString& k : t.key) parts.append(context + u'.' + k);
    return parts.join(QStringLiteral(" || '/' || "));
}

// Room for every short column's name and both values.
int scalarRoom(const QList<Column>& columns) {
    int room = 0;
    for (const Column& c : columns)
        if (!c.isTextBlob()) room += int(c.name.size()) + 2 * ((c.isText() ? c.length : 40) + 8) + 3;
    return room;
}

QString triggerName(const JournaledTable& t) { return t.name + QStringLiteral("_JOURNAL"); }

QString journalTrigger(const JournaledTable& t, const QList<Column>& columns) {
    bool hasNotes = false;
    QString body;
    for (const Column& c : columns) {
        hasNotes = hasNotes || c.isTextBlob();
        body += changeLine(c, c.isTextBlob() ? QStringLiteral("NOTES") : QStringLiteral("CHANGES"));
    }
    const QString oldKey = keyText(t, QStringLiteral("old"));
    const QString newKey = keyText(t, QStringLiteral("new"));
    return QStringLiteral(
               "create or alter trigger %1 for %2\n"
               "active after insert or update or delete position 32000\n"
               "as\n"
               "  declare CHANGES varchar(%3) = '';\n"
               "  declare ADDRESS varchar(255);\n"
               "%4"
               "begin\n"
               "%5"
               "  if (CHANGES = ''%6) then exit;\n"
               "  ADDRESS = rdb$get_context('SYSTEM', 'CLIENT_ADDRESS');\n"
               "  if (position('/' in ADDRESS) > 0) then\n"
               "    ADDRESS = left(ADDRESS, position('/' in ADDRESS) - 1);\n"
               "  insert into JOURNAL (CHANGED_AT, USER_NAME, ROLE_NAME, CLIENT_ADDRESS, TRANSACTION_ID, TABLE_NAME,\n"
               "      RECORD_KEY, OLD_KEY, KIND, PERSON_ID, CHANGES%10)\n"
               "    values (current_timestamp, current_user, nullif(current_role, 'NONE'),\n"
               "      :ADDRESS, current_transaction, '%2', iif(deleting, %7, %8),\n"
               "      iif(updating and %7 is distinct from %8, %7, null),\n"
               "      iif(inserting, 'I', iif(updating, 'U', 'D')), iif(deleting, old.%9, new.%9), :CHANGES%11);\n"
               "end")
        .arg(triggerName(t), t.name)
        .arg(scalarRoom(columns))
        .arg(hasNotes ? QStringLiteral("  declare NOTES blob sub_type text;\n") : QString(), body,
             hasNotes ? QStringLiteral(" and NOTES is null") : QString(), oldKey, newKey, t.person,
             hasNotes ? QStringLiteral(", NOTES") : QString(), hasNotes ? QStringLiteral(", :NOTES") : QString());
}

} // namespace

std::span<const JournaledTable> journaledTables() { return tables; }

const JournaledTable* journaledTable(const QString& name) {
    for (const JournaledTable& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

bool hasJournal(Database& db) { return relationExists(db, QStringLiteral("JOURNAL")); }

void installJournal(Database& db) {
    std::vector<std::pair<const JournaledTable*, QList<Column>>> present;
    int room = 1000;
    for (const JournaledTable& t : tables) {
        QList<Column> columns = columnsOf(db, t.name);
        if (columns.isEmpty()) continue;
        room = std::max(room, scalarRoom(columns));
        present.emplace_back(&t, std::move(columns));
    }
    if (room > largestRoom)
        throw Error(QStringLiteral("Журнал изменений не вмещает значения всех полей одной записи (%1 знаков).").arg(room));

    runDdl(db, QString::fromUtf8(createException));
    if (!hasJournal(db)) {
        runDdl(db, QString::fromUtf8(createTable).arg(room));
    } else if (db.selectValue(QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
                                             "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                             "where rf.RDB$RELATION_NAME = 'JOURNAL' and rf.RDB$FIELD_NAME = 'CHANGES'"))
                   .toInt() < room) {
        runDdl(db, QStringLiteral("alter table JOURNAL alter CHANGES type varchar(%1)").arg(room));
    }
    runDdl(db, QString::fromUtf8(guardTrigger));
    // The guard raises the exception with its own right to it, not the user's.
    runDdl(db, QStringLiteral("grant usage on exception JOURNAL_READ_ONLY to trigger JOURNAL_GUARD"));
    for (const auto& [t, columns] : present) {
        runDdl(db, journalTrigger(*t, columns));
        runDdl(db, QStringLiteral("grant insert on JOURNAL to trigger ") + triggerName(*t));
    }
}

} // namespace tav
