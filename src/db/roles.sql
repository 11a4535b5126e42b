/* The cooperative's roles on a Firebird server, run once by SYSDBA after
   tav-mkdb has made the database:
     isql-fb -user SYSDBA -password ... host:/path/tav.fdb -i roles.sql
   Then each person gets a login of their own and one of the roles:
     create user KASSIR1 password '...';
     grant TAV_KASSIR to KASSIR1;
   and logs in with the role's name in the login dialog's field "Роль".

   TAV_KASSIR, the cashier: reads everything, takes payments (adds and
   corrects them, never deletes one) and keeps their own cross-table layouts.
   TAV_PRAVLENIE, the board: keeps the registers (persons, boxes, cars,
   renters, drivers, tariffs, the lists of kinds and sectors) and the payments.
   Both read the change journal and the persons' payment totals, which
   only the tables' triggers write.
   Reports, stored queries, plug-ins and error texts stay SYSDBA's. */

create role TAV_KASSIR;
create role TAV_PRAVLENIE;

grant select on CATEGORY to TAV_KASSIR;
grant select on BR to TAV_KASSIR;
grant select on PAYKIND to TAV_KASSIR;
grant select on SECTOR to TAV_KASSIR;
grant select on ELECTRO to TAV_KASSIR;
grant select on MEMBER to TAV_KASSIR;
grant select on BOX to TAV_KASSIR;
grant select on RENTER to TAV_KASSIR;
grant select on CAR to TAV_KASSIR;
grant select on DRIVER to TAV_KASSIR;
grant select, insert, update on PAY to TAV_KASSIR;
grant select on ANALITIC to TAV_KASSIR;
grant select, insert, update, delete on SHEMA to TAV_KASSIR;
grant select on INTERFACE to TAV_KASSIR;
grant select on IBE$REPORTS to TAV_KASSIR;
grant select on FIB$ERROR_MESSAGES to TAV_KASSIR;
grant select on JOURNAL to TAV_KASSIR;
grant select on MEMBER_TOTALS to TAV_KASSIR;
grant usage on generator GEN_SHEMA_ID to TAV_KASSIR;
grant execute on function FIO to TAV_KASSIR;
grant execute on function BOX_LIST_ADD to TAV_KASSIR;
grant execute on procedure BOX_LIST to TAV_KASSIR;
grant execute on procedure UNDER_LIST to TAV_KASSIR;
grant execute on procedure RENT_LIST to TAV_KASSIR;
grant execute on procedure RENTUNDER_LIST to TAV_KASSIR;
grant execute on procedure PAY_PREVIOUS_READING to TAV_KASSIR;
grant execute on procedure PAY_RELINK to TAV_KASSIR;

grant select, insert, update, delete on CATEGORY to TAV_PRAVLENIE;
grant select, insert, update, delete on BR to TAV_PRAVLENIE;
grant select, insert, update, delete on PAYKIND to TAV_PRAVLENIE;
grant select, insert, update, delete on SECTOR to TAV_PRAVLENIE;
grant select, insert, update, delete on ELECTRO to TAV_PRAVLENIE;
grant select, insert, update, delete on MEMBER to TAV_PRAVLENIE;
grant select, insert, update, delete on BOX to TAV_PRAVLENIE;
grant select, insert, update, delete on RENTER to TAV_PRAVLENIE;
grant select, insert, update, delete on CAR to TAV_PRAVLENIE;
grant select, insert, update, delete on DRIVER to TAV_PRAVLENIE;
grant select, insert, update, delete on PAY to TAV_PRAVLENIE;
grant select on ANALITIC to TAV_PRAVLENIE;
grant select, insert, update, delete on SHEMA to TAV_PRAVLENIE;
grant select on INTERFACE to TAV_PRAVLENIE;
grant select on IBE$REPORTS to TAV_PRAVLENIE;
grant select on FIB$ERROR_MESSAGES to TAV_PRAVLENIE;
grant select on JOURNAL to TAV_PRAVLENIE;
grant select on MEMBER_TOTALS to TAV_PRAVLENIE;
grant usage on generator GEN_MEMBER_ID to TAV_PRAVLENIE;
grant usage on generator GEN_SHEMA_ID to TAV_PRAVLENIE;
grant execute on function FIO to TAV_PRAVLENIE;
grant execute on function BOX_LIST_ADD to TAV_PRAVLENIE;
grant execute on procedure BOX_LIST to TAV_PRAVLENIE;
grant execute on procedure UNDER_LIST to TAV_PRAVLENIE;
grant execute on procedure RENT_LIST to TAV_PRAVLENIE;
grant execute on procedure RENTUNDER_LIST to TAV_PRAVLENIE;
grant execute on procedure PAY_PREVIOUS_READING to TAV_PRAVLENIE;
grant execute on procedure PAY_RELINK to TAV_PRAVLENIE;

commit;
