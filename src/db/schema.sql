/*
  TAV database schema. Run by isql right after
    CREATE DATABASE '...' DEFAULT CHARACTER SET WIN1251;
  Texts carry the _UTF8 introducer and everything else is ASCII, so the file
  reads the same whatever the connection's character set; the database
  stores the texts in WIN1251.

  Constraints are named PK_, FK_ and CHK_ + table (+ column), unique
  indexes UQ_ + table (+ column); FIB$ERROR_MESSAGES at the end holds the
  text the program shows for each.
  References to persons refuse deleting a person still in use; the rows that
  are part of a box, a car or a query go with it (renters, drivers, layouts).
  Every reference follows a renumbered key.
  tav-mkdb adds after this script the persons' payment totals (MEMBER_TOTALS,
  kept by a trigger on PAY) and the change journal.
*/

create generator GEN_MEMBER_ID;
create generator GEN_ANALITIC_ID;
create generator GEN_SHEMA_ID;

/* Reference tables: the program only reads them. */

create table CATEGORY (
  ID    smallint not null,
  NAME  varchar(50),
  constraint PK_CATEGORY primary key (ID)
);

create table BR (
  ID    smallint not null,
  NAME  varchar(50),
  constraint PK_BR primary key (ID)
);

create table PAYKIND (
  ID    smallint not null,
  NAME  varchar(50),
  constraint PK_PAYKIND primary key (ID)
);

create table SECTOR (
  CODE  varchar(1) not null,
  N     smallint not null,
  constraint PK_SECTOR primary key (CODE, N),
  constraint CHK_SECTOR_N check (N > 0)
);

/* Tariff in force from DATE_ until the next row's date. */
create table ELECTRO (
  DATE_  date not null,
  TARIF  numeric(9,2) not null,
  constraint PK_ELECTRO primary key (DATE_),
  constraint CHK_ELECTRO_TARIF check (TARIF >= 0)
);

/* Registers. */

create table MEMBER (
  ID               integer not null,
  F                varchar(30),
  I                varchar(30),
  O                varchar(30),
  ADRESS           varchar(200),
  WORK_PLACE       varchar(100),
  PHONE            varchar(20),
  PASSPORT_NUMBER  varchar(12),
  PASSPORT_GRAND   varchar(300),
  PASSPORT_DATE    date,
  CANDIDAT         smallint default 0,
  PHONE2           varchar(20),
  CELLPHONE        varchar(20),
  CELLPHONE2       varchar(20),
  CHECK_INFO       smallint default 0,
  COMMENT          blob sub_type text,
  BD               date,
  PHOTO            blob sub_type binary,
  PASS_DATE        date,
  PRIVAT_COMMENT   blob sub_type text,
  EMAIL            varchar(50),
  ENTER_DATE       date default current_date,
  ATTORNEY         date,
  constraint PK_MEMBER primary key (ID),
  constraint CHK_MEMBER_CANDIDAT check (CANDIDAT in (0, 1)),
  constraint CHK_MEMBER_CHECK_INFO check (CHECK_INFO in (0, 1))
);

/* ID > 0 is a garage box, ID < 0 a basement, 0 neither. */
create table BOX (
  ID           integer not null,
  OWNER_ID     integer,
  PROPERTY     smallint default 0,
  COMMENT      blob sub_type text,
  NORMATIV     smallint default 5556,
  PROP_DATE    date,
  HISTORY      blob sub_type text,
  CATEGORY_ID  smallint,
  constraint PK_BOX primary key (ID),
  constraint FK_BOX_OWNER foreign key (OWNER_ID) references MEMBER (ID)
    on update cascade,
  constraint FK_BOX_CATEGORY foreign key (CATEGORY_ID) references CATEGORY (ID)
    on update cascade,
  constraint CHK_BOX_PROPERTY check (PROPERTY in (0, 1)),
  constraint CHK_BOX_NORMATIV check (NORMATIV >= 0)
);

create table RENTER (
  BOX_ID     integer not null,
  MEMBER_ID  integer not null,
  BR_ID      smallint default 1,
  constraint PK_RENTER primary key (BOX_ID, MEMBER_ID),
  constraint FK_RENTER_BOX foreign key (BOX_ID) references BOX (ID)
    on update cascade on delete cascade,
  constraint FK_RENTER_MEMBER foreign key (MEMBER_ID) references MEMBER (ID)
    on update cascade,
  constraint FK_RENTER_BR foreign key (BR_ID) references BR (ID)
    on update cascade
);

create table CAR (
  GOS_NUMBER        varchar(20) not null,
  MARK              varchar(50),
  MODEL             varchar(50),
  MADE_YEAR         integer,
  COLOR             varchar(20),
  OWNER             integer,
  OUT_DOOR          smallint default 0,
  PERSIST_OUT_DOOR  smallint default 0,
  CARD              varchar(9),
  V                 double precision,
  POWER             smallint,
  FUEL              smallint default 0,
  ACTUAL            boolean default true,
  TICKET            integer,
  SECTOR            varchar(1),
  N                 smallint,
  COMMENT           blob sub_type text,
  constraint PK_CAR primary key (GOS_NUMBER),
  constraint FK_CAR_OWNER foreign key (OWNER) references MEMBER (ID)
    on update cascade,
  constraint FK_CAR_PLACE foreign key (SECTOR, N) references SECTOR (CODE, N)
    on update cascade,
  constraint CHK_CAR_OUT_DOOR check (OUT_DOOR in (0, 1)),
  constraint CHK_CAR_PERSIST_OUT_DOOR check (PERSIST_OUT_DOOR in (0, 1)),
  constraint CHK_CAR_FUEL check (FUEL in (0, 1))
);

/* CAR_N is wider than CAR.GOS_NUMBER on purpose. */
create table DRIVER (
  CAR_N      varchar(30) not null,
  MEMBER_ID  integer not null,
  constraint PK_DRIVER primary key (CAR_N, MEMBER_ID),
  constraint FK_DRIVER_CAR foreign key (CAR_N) references CAR (GOS_NUMBER)
    on update cascade on delete cascade,
  constraint FK_DRIVER_MEMBER foreign key (MEMBER_ID) references MEMBER (ID)
    on update cascade
);

/*
  Payments and charges. KIND 2 is electricity, with meter readings.
  OLD_COUNTER and OLD_DATE are kept by the triggers below, whatever the
  program writes. The previous reading of an electricity payment is the
  latest earlier payment (by STAMP) of the same person for the same box
  (no box matching no box) that is of kind 2 and has a COUNTER; OLD_DATE is
  the date of that payment's STAMP. Payments of other kinds have neither.
  Q is the consumption since the previous reading.
  KIND is not declared a reference to PAYKIND: the index that comes with a
  foreign key on a handful of values would lead the optimizer astray in the
  per-person sums while the index statistics are still those of an empty
  table. A kind missing from PAYKIND counts as dues.
*/
create table PAY (
  MEMBER_ID    integer not null,
  STAMP        timestamp not null,
  AMOUNT       double precision,
  DOC          varchar(100),
  KIND         smallint default 1,
  BOX_ID       integer,
  INFO         blob sub_type text,
  Y            smallint,
  COUNTER      integer,
  N            integer,
  OLD_COUNTER  integer,
  OLD_DATE     date,
  Q            computed by (cast(iif(KIND = 2, COUNTER - OLD_COUNTER, null) as numeric(18,0))),
  constraint PK_PAY primary key (MEMBER_ID, STAMP),
  constraint FK_PAY_MEMBER foreign key (MEMBER_ID) references MEMBER (ID)
    on update cascade,
  constraint FK_PAY_BOX foreign key (BOX_ID) references BOX (ID)
    on update cascade
);

/* Stored analytics queries; RIGHTS lists the roles and users allowed. */
create table ANALITIC (
  ID          integer not null,
  NAME        varchar(100),
  SELECT_SQL  blob sub_type text,
  RIGHTS      varchar(250),
  constraint PK_ANALITIC primary key (ID)
);

/* Saved cross-table layouts of a query. */
create table SHEMA (
  ID           integer not null,
  ANALITIC_ID  integer,
  NAME         varchar(50),
  XML          blob sub_type text,
  constraint PK_SHEMA primary key (ID),
  constraint FK_SHEMA_ANALITIC foreign key (ANALITIC_ID) references ANALITIC (ID)
    on update cascade on delete cascade
);

/* Plug-in libraries to load: NAME is the library's base name. */
create table INTERFACE (
  NAME  varchar(31) not null,
  constraint PK_INTERFACE primary key (NAME),
  constraint CHK_INTERFACE_NAME check (NAME similar to '[A-Za-z_][A-Za-z0-9_]*')
);

/* Report templates. The menus read ID as the first and NAME as the third column.
   COPIES: how many copies of the report print (empty: one). */
create table IBE$REPORTS (
  IBE$REPORT_ID         integer not null,
  IBE$REPORT_PARENT_ID  integer default 0,
  IBE$REPORT_NAME       varchar(100),
  IBE$REPORT_SOURCE     blob sub_type binary,
  IBE$REPORT_RIGHTS     varchar(250),
  COPIES                integer,
  constraint PK_IBE$REPORTS primary key (IBE$REPORT_ID)
);

/* The text shown for a violated constraint, by its name. */
create table FIB$ERROR_MESSAGES (
  CONSTRAINT_NAME  varchar(67) not null,
  MESSAGE_STRING   varchar(200),
  FIB$TIMESTAMP    timestamp default current_timestamp,
  constraint PK_FIB$ERROR_MESSAGES primary key (CONSTRAINT_NAME)
);

/* The owner and renter lists join boxes by person; the foreign keys' indexes
   serve them, as they serve the balances (PAY by MEMBER_ID). This one finds
   a person's previous meter reading without reading the whole history. */
create descending index PAY_MEMBER_STAMP_DESC on PAY (MEMBER_ID, STAMP);

/* One current car per parking place. A car kept only as history (ACTUAL
   false) keeps the place it had without holding it: its key is NULL, and a
   unique index takes any number of NULLs. A car without a sector or a place
   number holds no place either. The index carries the name under which
   FIB$ERROR_MESSAGES holds the text of a clash. */
create unique index UQ_CAR_PLACE on CAR
  computed by (iif(ACTUAL is false, null, SECTOR || ':' || N));

set term ^ ;

/* The short name: the surname and the initials present, "Surname I.O.". */
create function FIO (F varchar(30), I varchar(30), O varchar(30))
returns varchar(50) deterministic
as
  declare INITIALS varchar(4) = '';
begin
  if (trim(I) > '') then
    INITIALS = left(trim(I), 1) || '.';
  if (trim(O) > '') then
    INITIALS = INITIALS || left(trim(O), 1) || '.';
  return trim(coalesce(trim(F), '') || ' ' || INITIALS);
end^

/*
  The box lists of a person: the numbers as text, "12, 15, 107", garage
  boxes (ID > 0) in ascending order, basements (ID < 0) by their absolute
  value; box 0 is in no list. A person without such boxes gets NULL.
  BOX_LIST_ADD appends a number; a list that would not fit the column ends
  with "..." instead and takes no more. The plans sort a person's few
  boxes rather than walk all boxes in number order.
*/
create function BOX_LIST_ADD (BOXLIST varchar(250), BOX_ID integer)
returns varchar(250) deterministic
as
begin
  if (BOXLIST is null) then
    return BOX_ID;
  if (BOXLIST like '%...') then
    return BOXLIST;
  if (char_length(BOXLIST) + char_length(BOX_ID) + 2 > 245) then
    return BOXLIST || ', ...';
  return BOXLIST || ', ' || BOX_ID;
end^

create procedure BOX_LIST (MEMBER_ID integer) returns (BOXLIST varchar(250))
as
  declare ID integer;
begin
  for select ID from BOX where OWNER_ID = :MEMBER_ID and ID > 0
      plan sort (BOX index (FK_BOX_OWNER)) order by ID into :ID do
    BOXLIST = BOX_LIST_ADD(BOXLIST, ID);
  suspend;
end^

create procedure UNDER_LIST (MEMBER_ID integer) returns (BOXLIST varchar(250))
as
  declare ID integer;
begin
  for select ID from BOX where OWNER_ID = :MEMBER_ID and ID < 0
      plan sort (BOX index (FK_BOX_OWNER)) order by ID desc into :ID do
    BOXLIST = BOX_LIST_ADD(BOXLIST, ID);
  suspend;
end^

create procedure RENT_LIST (MEMBER_ID integer) returns (BOXLIST varchar(250))
as
  declare ID integer;
begin
  for select BOX_ID from RENTER where MEMBER_ID = :MEMBER_ID and BOX_ID > 0
      plan sort (RENTER index (FK_RENTER_MEMBER)) order by BOX_ID into :ID do
    BOXLIST = BOX_LIST_ADD(BOXLIST, ID);
  suspend;
end^

create procedure RENTUNDER_LIST (MEMBER_ID integer) returns (BOXLIST varchar(250))
as
  declare ID integer;
begin
  for select BOX_ID from RENTER where MEMBER_ID = :MEMBER_ID and BOX_ID < 0
      plan sort (RENTER index (FK_RENTER_MEMBER)) order by BOX_ID desc into :ID do
    BOXLIST = BOX_LIST_ADD(BOXLIST, ID);
  suspend;
end^

create trigger SHEMA_BI for SHEMA before insert
as
begin
  if (new.ID is null) then
    new.ID = next value for GEN_SHEMA_ID;
end^

/*
  The latest meter reading of a person's box before STAMP (see PAY).
  SKIP_STAMP leaves out the stored version of a payment being moved.
  Walking the person's payments backwards from STAMP stops at the first
  reading instead of reading the whole history.
*/
create procedure PAY_PREVIOUS_READING (MEMBER_ID integer, BOX_ID integer,
  STAMP timestamp, SKIP_STAMP timestamp)
returns (COUNTER integer, READING_DATE date)
as
begin
  select first 1 p.COUNTER, cast(p.STAMP as date) from PAY p
    where p.MEMBER_ID = :MEMBER_ID and p.STAMP < :STAMP
      and p.BOX_ID is not distinct from :BOX_ID
      and p.KIND = 2 and p.COUNTER is not null
      and p.STAMP is distinct from :SKIP_STAMP
    plan (p order PAY_MEMBER_STAMP_DESC)
    order by p.MEMBER_ID desc, p.STAMP desc
    into :COUNTER, :READING_DATE;
end^

/*
  Re-posts the electricity payments of a person's box after STAMP up to and
  including the next reading: their previous reading is the one at or before
  STAMP, which has just changed. The readings after that keep theirs.
*/
create procedure PAY_RELINK (MEMBER_ID integer, BOX_ID integer, STAMP timestamp)
as
  declare NEXT_STAMP timestamp;
begin
  select first 1 STAMP from PAY
    where MEMBER_ID = :MEMBER_ID and STAMP > :STAMP
      and BOX_ID is not distinct from :BOX_ID
      and KIND = 2 and COUNTER is not null
    plan (PAY order PK_PAY)
    order by MEMBER_ID, STAMP
    into :NEXT_STAMP;
  update PAY set OLD_COUNTER = null, OLD_DATE = null
    where MEMBER_ID = :MEMBER_ID and STAMP > :STAMP
      and (STAMP <= :NEXT_STAMP or :NEXT_STAMP is null)
      and BOX_ID is not distinct from :BOX_ID and KIND = 2
    plan (PAY index (PK_PAY));
end^

/*
  Fills in what the program leaves open and derives the previous reading.
  A payment without a payer is the box owner's, one without a time is now;
  box 0 means no box unless a box 0 exists. An update of a moved payment
  must not find its own stored version as its previous reading.
*/
create trigger PAY_BIU for PAY before insert or update
as
begin
  if (new.MEMBER_ID is null) then
    new.MEMBER_ID = (select OWNER_ID from BOX where ID = new.BOX_ID);
  if (new.STAMP is null) then
    new.STAMP = current_timestamp;
  if (new.BOX_ID = 0 and not exists (select * from BOX where ID = 0)) then
    new.BOX_ID = null;
  new.OLD_COUNTER = null;
  new.OLD_DATE = null;
  if (new.KIND = 2) then
    execute procedure PAY_PREVIOUS_READING(new.MEMBER_ID, new.BOX_ID, new.STAMP,
        iif(old.MEMBER_ID = new.MEMBER_ID, old.STAMP, null))
      returning_values new.OLD_COUNTER, new.OLD_DATE;
end^

/*
  A reading stored, changed or removed changes the previous reading of the
  payments that follow it; only those up to the next reading are touched.
  Re-posting them changes none of the columns tested here, so it stops there.
*/
create trigger PAY_AIUD for PAY after insert or update or delete
as
  declare OLD_READING boolean;
  declare NEW_READING boolean;
begin
  OLD_READING = not inserting and old.KIND = 2 and old.COUNTER is not null;
  NEW_READING = not deleting and new.KIND = 2 and new.COUNTER is not null;
  if (updating and old.MEMBER_ID = new.MEMBER_ID and old.STAMP = new.STAMP
      and old.BOX_ID is not distinct from new.BOX_ID
      and old.KIND is not distinct from new.KIND
      and old.COUNTER is not distinct from new.COUNTER) then
    exit;
  if (OLD_READING) then
    execute procedure PAY_RELINK(old.MEMBER_ID, old.BOX_ID, old.STAMP);
  if (NEW_READING) then
    execute procedure PAY_RELINK(new.MEMBER_ID, new.BOX_ID, new.STAMP);
end^

set term ; ^

/* Reference rows. */

insert into PAYKIND values (1, _UTF8'Членские взносы');
insert into PAYKIND values (2, _UTF8'Электроэнергия');
insert into PAYKIND values (3, _UTF8'Целевой взнос');
insert into PAYKIND values (4, _UTF8'Вступительный взнос');
insert into PAYKIND values (5, _UTF8'Пени');

insert into BR values (1, _UTF8'Аренда');
insert into BR values (2, _UTF8'Доверенность');
insert into BR values (3, _UTF8'Совладелец');
insert into BR values (4, _UTF8'Член семьи');

insert into CATEGORY values (1, _UTF8'Стандартный бокс');
insert into CATEGORY values (2, _UTF8'Увеличенный бокс');
insert into CATEGORY values (3, _UTF8'Бокс для грузовых');
insert into CATEGORY values (4, _UTF8'Подвал');
insert into CATEGORY values (5, _UTF8'Льготный');

insert into ELECTRO values ('2020-01-01', 4.65);
insert into ELECTRO values ('2020-07-01', 4.85);
insert into ELECTRO values ('2021-07-01', 5.05);
insert into ELECTRO values ('2022-12-01', 5.47);
insert into ELECTRO values ('2023-07-01', 5.66);
insert into ELECTRO values ('2024-07-01', 6.17);
insert into ELECTRO values ('2025-07-01', 7.02);
insert into ELECTRO values ('2026-07-01', 7.55);

/* The open lot: four sectors (the first Cyrillic letters) with their numbered places. */
set term ^ ;
execute block
as
  declare P integer = 1;
begin
  while (P <= 60) do
  begin
    insert into SECTOR values (_UTF8'А', :P);
    insert into SECTOR values (_UTF8'Б', :P);
    if (P <= 40) then insert into SECTOR values (_UTF8'В', :P);
    if (P <= 30) then insert into SECTOR values (_UTF8'Г', :P);
    P = P + 1;
  end
end^
set term ; ^

/* Messages for the violated constraints, in the program's language. */

insert into FIB$ERROR_MESSAGES values ('PK_CATEGORY', _UTF8'Категория с таким кодом уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_BR', _UTF8'Вид отношения с таким кодом уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_PAYKIND', _UTF8'Вид платежа с таким кодом уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_SECTOR', _UTF8'Такое место стоянки уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_SECTOR_N', _UTF8'Номер места стоянки должен быть больше нуля', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_ELECTRO', _UTF8'Тариф с этой даты уже задан', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_ELECTRO_TARIF', _UTF8'Тариф не может быть отрицательным', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_MEMBER', _UTF8'Человек с таким номером уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_MEMBER_CANDIDAT', _UTF8'Признак "Кандидат" может быть только 0 или 1', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_MEMBER_CHECK_INFO', _UTF8'Признак "Актуально" может быть только 0 или 1', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_BOX', _UTF8'Бокс с таким номером уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_BOX_OWNER', _UTF8'Владелец бокса должен быть в списке людей. Человека, у которого есть боксы, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_BOX_CATEGORY', _UTF8'Такой категории боксов нет. Категорию, к которой отнесены боксы, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_BOX_PROPERTY', _UTF8'Признак "В собственности" может быть только 0 или 1', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_BOX_NORMATIV', _UTF8'Плата в год не может быть отрицательной', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_RENTER', _UTF8'Этот человек уже записан на этот бокс', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_RENTER_BOX', _UTF8'Такого бокса нет', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_RENTER_MEMBER', _UTF8'Арендатор должен быть в списке людей. Человека, записанного на чужой бокс, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_RENTER_BR', _UTF8'Такого вида отношения нет. Вид, который указан у арендаторов, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_CAR', _UTF8'Автомобиль с таким госномером уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_CAR_OWNER', _UTF8'Владелец автомобиля должен быть в списке людей. Человека, у которого есть автомобили, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_CAR_PLACE', _UTF8'Такого места стоянки нет: выберите сектор и номер из списка', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('UQ_CAR_PLACE', _UTF8'Это место стоянки уже занято другим автомобилем', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_CAR_OUT_DOOR', _UTF8'Признак "На площадке" может быть только 0 или 1', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_CAR_PERSIST_OUT_DOOR', _UTF8'Признак "Постоянно на площадке" может быть только 0 или 1', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_CAR_FUEL', _UTF8'Топливо: 0 - бензин, 1 - дизтопливо', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_DRIVER', _UTF8'Этот человек уже записан водителем этого автомобиля', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_DRIVER_CAR', _UTF8'Такого автомобиля нет', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_DRIVER_MEMBER', _UTF8'Водитель должен быть в списке людей. Человека, записанного водителем, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_PAY', _UTF8'У этого человека уже есть платеж с таким временем: измените дату или время', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_PAY_MEMBER', _UTF8'Плательщик должен быть в списке людей. Человека, у которого есть платежи, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_PAY_BOX', _UTF8'Такого бокса нет. Бокс, по которому есть платежи, удалить нельзя', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_ANALITIC', _UTF8'Запрос с таким номером уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_SHEMA', _UTF8'Схема с таким номером уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('FK_SHEMA_ANALITIC', _UTF8'Такого запроса нет', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_INTERFACE', _UTF8'Модуль с таким именем уже подключен', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('CHK_INTERFACE_NAME', _UTF8'Имя модуля - латинские буквы, цифры и подчеркивание, первой не цифра', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_IBE$REPORTS', _UTF8'Отчет с таким номером уже есть', current_timestamp);
insert into FIB$ERROR_MESSAGES values ('PK_FIB$ERROR_MESSAGES', _UTF8'Сообщение для этого ограничения уже есть', current_timestamp);

commit;
