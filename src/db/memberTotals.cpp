#include "memberTotals.h"

#include "database.h"
#include "schemaChange.h"
#include "serverUsers.h"
#include "transaction.h"

namespace tav {

namespace {

const char* const createTable = R"(create table MEMBER_TOTALS (
  MEMBER_ID          integer not null,
  TRANSACTION_ID     bigint not null,
  DUES               numeric(18,2) not null,
  DUES_COUNT         integer not null,
  ELECTRICITY        numeric(18,2) not null,
  ELECTRICITY_COUNT  integer not null,
  constraint PK_MEMBER_TOTALS primary key (MEMBER_ID, TRANSACTION_ID)
))";

// Moves the person's rows of other transactions into row 0. Rows of another
// transaction that this one sees are committed; a row or row 0 held by a
// transaction still running makes the block give up, undoing what it did,
// and the rows wait for the next post of the person.
const char* const foldProcedure = R"(create or alter procedure MEMBER_TOTALS_FOLD (MEMBER_ID integer)
as
  declare FOLDED integer = 0;
  declare DUES numeric(18,2) = 0;
  declare DUES_COUNT integer = 0;
  declare ELECTRICITY numeric(18,2) = 0;
  declare ELECTRICITY_COUNT integer = 0;
  declare ROW_DUES numeric(18,2);
  declare ROW_DUES_COUNT integer;
  declare ROW_ELECTRICITY numeric(18,2);
  declare ROW_ELECTRICITY_COUNT integer;
begin
  for select t.DUES, t.DUES_COUNT, t.ELECTRICITY, t.ELECTRICITY_COUNT from MEMBER_TOTALS t
      where t.MEMBER_ID = :MEMBER_ID and t.TRANSACTION_ID <> 0 and t.TRANSACTION_ID <> current_transaction
      into :ROW_DUES, :ROW_DUES_COUNT, :ROW_ELECTRICITY, :ROW_ELECTRICITY_COUNT
      as cursor DELTA
  do
  begin
    delete from MEMBER_TOTALS where current of DELTA;
    FOLDED = FOLDED + 1;
    DUES = DUES + ROW_DUES;
    DUES_COUNT = DUES_COUNT + ROW_DUES_COUNT;
    ELECTRICITY = ELECTRICITY + ROW_ELECTRICITY;
    ELECTRICITY_COUNT = ELECTRICITY_COUNT + ROW_ELECTRICITY_COUNT;
  end
  if (FOLDED = 0) then
    exit;
  update MEMBER_TOTALS t set t.DUES = t.DUES + :DUES, t.DUES_COUNT = t.DUES_COUNT + :DUES_COUNT,
      t.ELECTRICITY = t.ELECTRICITY + :ELECTRICITY, t.ELECTRICITY_COUNT = t.ELECTRICITY_COUNT + :ELECTRICITY_COUNT
    where t.MEMBER_ID = :MEMBER_ID and t.TRANSACTION_ID = 0;
  if (row_count = 0) then
    insert into MEMBER_TOTALS (MEMBER_ID, TRANSACTION_ID, DUES, DUES_COUNT, ELECTRICITY, ELECTRICITY_COUNT)
      values (:MEMBER_ID, 0, :DUES, :DUES_COUNT, :ELECTRICITY, :ELECTRICITY_COUNT);
  when gdscode lock_conflict, gdscode update_conflict, gdscode deadlock, gdscode unique_key_violation,
       gdscode no_dup do
    exit;
end)";

// Adds a payment (DIRECTION 1) or takes it away (DIRECTION -1): its amount to the
// kopeck and a count of one, on the row of the current transaction.
const char* const addProcedure = R"(create or alter procedure MEMBER_TOTALS_ADD (
  MEMBER_ID integer, KIND smallint, AMOUNT double precision, DIRECTION smallint)
as
  declare DUES numeric(18,2) = 0;
  declare DUES_COUNT integer = 0;
  declare ELECTRICITY numeric(18,2) = 0;
  declare ELECTRICITY_COUNT integer = 0;
begin
  if (MEMBER_ID is null or KIND is null or AMOUNT is null) then
    exit;
  if (KIND = 2) then
  begin
    ELECTRICITY = DIRECTION * cast(AMOUNT as numeric(18,2));
    ELECTRICITY_COUNT = DIRECTION;
  end
  else
  begin
    DUES = DIRECTION * cast(AMOUNT as numeric(18,2));
    DUES_COUNT = DIRECTION;
  end
  update MEMBER_TOTALS t set t.DUES = t.DUES + :DUES, t.DUES_COUNT = t.DUES_COUNT + :DUES_COUNT,
      t.ELECTRICITY = t.ELECTRICITY + :ELECTRICITY, t.ELECTRICITY_COUNT = t.ELECTRICITY_COUNT + :ELECTRICITY_COUNT
    where t.MEMBER_ID = :MEMBER_ID and t.TRANSACTION_ID = current_transaction;
  if (row_count = 0) then
    insert into MEMBER_TOTALS (MEMBER_ID, TRANSACTION_ID, DUES, DUES_COUNT, ELECTRICITY, ELECTRICITY_COUNT)
      values (:MEMBER_ID, current_transaction, :DUES, :DUES_COUNT, :ELECTRICITY, :ELECTRICITY_COUNT);
  execute procedure MEMBER_TOTALS_FOLD(:MEMBER_ID);
end)";

// A payment moved to another person or kind, or given another amount, is
// taken away where it was and added where it is now.
const char* const payTrigger = R"(create or alter trigger PAY_TOTALS for PAY
active after insert or update or delete position 1
as
begin
  if (updating and new.MEMBER_ID = old.MEMBER_ID and new.KIND is not distinct from old.KIND
      and new.AMOUNT is not distinct from old.AMOUNT) then
    exit;
  if (not inserting) then
    execute procedure MEMBER_TOTALS_ADD(old.MEMBER_ID, old.KIND, old.AMOUNT, -1);
  if (not deleting) then
    execute procedure MEMBER_TOTALS_ADD(new.MEMBER_ID, new.KIND, new.AMOUNT, 1);
end)";

const char* const grants[] = {
    "grant select, insert, update, delete on MEMBER_TOTALS to procedure MEMBER_TOTALS_FOLD",
    "grant select, insert, update on MEMBER_TOTALS to procedure MEMBER_TOTALS_ADD",
    "grant execute on procedure MEMBER_TOTALS_FOLD to procedure MEMBER_TOTALS_ADD",
    "grant execute on procedure MEMBER_TOTALS_ADD to trigger PAY_TOTALS",
};

// Each person's totals from the payments, in row 0.
const char* const fill = R"(insert into MEMBER_TOTALS (MEMBER_ID, TRANSACTION_ID, DUES, DUES_COUNT, ELECTRICITY,
    ELECTRICITY_COUNT)
  select MEMBER_ID, 0,
      coalesce(sum(iif(KIND <> 2, cast(AMOUNT as numeric(18,2)), null)), 0), count(iif(KIND <> 2, AMOUNT, null)),
      coalesce(sum(iif(KIND = 2, cast(AMOUNT as numeric(18,2)), null)), 0), count(iif(KIND = 2, AMOUNT, null))
    from PAY group by MEMBER_ID)";

} // namespace

bool hasMemberTotals(Database& db) { return relationExists(db, QStringLiteral("MEMBER_TOTALS")); }

void installMemberTotals(Database& db) {
    if (!hasMemberTotals(db)) runDdl(db, QString::fromUtf8(createTable));
    for (const char* ddl : {foldProcedure, addProcedure, payTrigger}) runDdl(db, QString::fromUtf8(ddl));
    for (const char* grant : grants) runDdl(db, QString::fromUtf8(grant));
    // The roles of roles.sql read every table.
    for (const CooperativeRole& role : cooperativeRoles())
        if (roleExists(db, role.name)) runDdl(db, QStringLiteral("grant select on MEMBER_TOTALS to ") + role.name);

    WriteTransaction write(db);
    db.execute(QStringLiteral("delete from MEMBER_TOTALS"));
    db.execute(QString::fromUtf8(fill));
    write.commit();
}

} // namespace tav
