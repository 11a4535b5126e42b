/*
 * Turns the generated cooperative into a single Firebird SQL script, while creationScript
 * separately creates the database and reads in the schema. A Loader builds the script. Rows travel
 * as text literals that a generated DEMO_ROWSn procedure splits, with one procedure per field
 * count, each created before its first use. dataScript loads persons, property and cars, then
 * payments split into plain rows and meter readings priced in SQL, then queries, reports and one
 * plug-in row. finish then resets the generators, recomputes index statistics, drops the
 * procedures and commits.
 */
#include "script.h"

#include <QStringList>

#include <set>

namespace tav::demo {
namespace {

// Rows travel as tab-separated lines inside one text literal per statement,
// which a procedure DEMO_ROWS<n> cuts into rows of n fields (an empty field
// is NULL). A literal holds at most 16383 characters on a UTF8 connection.
QString splitter(int fields)
{
    // In the generated loop, L is the end of the current line: the next newline, or one past the
    // end. Each field runs from P to the next tab, or to L if no tab comes before it. P then moves
    // past that tab, and after the last field past the newline, ready for the next row.
    QStringList outputs;
    QString body;
    for (int k = 1; k <= fields; ++k) {
        // Every output is varchar(300), so no field may be longer than that.
        outputs << QStringLiteral("F%1 varchar(300)").arg(k);
        body += QStringLiteral("    E = position(ascii_char(9), DATA, P);\n"
                               "    if (E = 0 or E > L) then E = L;\n"
                               "    F%1 = nullif(substring(DATA from P for E - P), '');\n"
                               "    P = E + 1;\n")
                    .arg(k);
    }
    // The terminator changes to ^ because the procedure body contains semicolons.
    return QStringLiteral("set term ^ ;\n"
                          "create procedure DEMO_ROWS%1 (DATA varchar(16383))\n"
                          "returns (%2)\n"
                          "as\n"
                          "  declare P integer = 1;\n"
                          "  declare E integer;\n"
                          "  declare L integer;\n"
                          "begin\n"
                          "  while (P <= char_length(DATA)) do\n"
                          "  begin\n"
                          "    L = position(ascii_char(10), DATA, P);\n"
                          "    if (L = 0) then L = char_length(DATA) + 1;\n"
                          "%3"
                          "    suspend;\n"
                          "  end\n"
                          "end^\n"
                          "set term ; ^\n")
        .arg(fields)
        .arg(outputs.join(QStringLiteral(", ")), body);
}

// Lines are packed until the literal would pass 16000 characters, below the 16383 that DATA
// accepts.
const int batchLimit = 16000;

// A metered reading costs its consumption times the tariff in force; its
// note is the calculation as the payments window writes it.
const char* const pricedReadings = R"(insert into PAY (MEMBER_ID, STAMP, AMOUNT, DOC, KIND, BOX_ID, Y, COUNTER, N)
select MEMBER_ID, STAMP, (COUNTER - PREVIOUS) * TARIF,
  '(' || COUNTER || '-' || PREVIOUS || '[' || PREVIOUS_DATE || '])*' || replace(TARIF, '.', ',')
    || '=' || cast(round((COUNTER - PREVIOUS) * TARIF) as integer),
  2, BOX_ID, extract(year from STAMP), COUNTER, N
from (select R.*, (select TARIF from ELECTRO where DATE_ <= R.STAMP order by DATE_ desc rows 1) TARIF
  from (select cast(F1 as integer) MEMBER_ID, cast(F2 as timestamp) STAMP, cast(F3 as integer) BOX_ID,
      cast(F4 as integer) COUNTER, cast(F5 as integer) PREVIOUS, F6 PREVIOUS_DATE, cast(F7 as integer) N
    from DEMO_ROWS7()";

// Cars that stand on the open lot take the free places nearest the gate,
// those parked there permanently first. Every other sold car stood on the lot
// as well and keeps, as its history, the place it had, which a current car
// may hold by now.
const char* const parkCars = R"(
set term ^ ;
execute block
as
  declare GOS varchar(20);
  declare CODE varchar(1);
  declare N smallint;
  declare SOLD integer = 0;
  declare PLACES cursor for (select CODE, N from SECTOR order by N, CODE);
begin
  open PLACES;
  for select GOS_NUMBER from CAR where OUT_DOOR = 1 order by PERSIST_OUT_DOOR desc, GOS_NUMBER into :GOS do
  begin
    fetch PLACES into :CODE, :N;
    if (row_count = 0) then leave;
    update CAR set SECTOR = :CODE, N = :N where GOS_NUMBER = :GOS;
  end
  close PLACES;
  open PLACES;
  for select GOS_NUMBER from CAR where ACTUAL is false order by GOS_NUMBER into :GOS do
  begin
    SOLD = SOLD + 1;
    if (mod(SOLD, 2) = 1) then
    begin
      fetch PLACES into :CODE, :N;
      if (row_count = 0) then leave;
      update CAR set SECTOR = :CODE, N = :N where GOS_NUMBER = :GOS;
    end
  end
  close PLACES;
end^
set term ; ^
)";

// The generators go on from the keys loaded; the optimizer learns the
// selectivity of every index from the data.
const char* const finalSteps = R"(
set term ^ ;
execute block
as
  declare LAST bigint;
  declare NAME varchar(63);
begin
  LAST = gen_id(GEN_MEMBER_ID, (select coalesce(max(ID), 0) from MEMBER) - gen_id(GEN_MEMBER_ID, 0));
  LAST = gen_id(GEN_ANALITIC_ID, (select coalesce(max(ID), 0) from ANALITIC) - gen_id(GEN_ANALITIC_ID, 0));
  for select RDB$INDEX_NAME from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 into :NAME do
    execute statement 'set statistics index "' || trim(NAME) || '"';
end^
set term ; ^
commit;
)";

// Tabs and line breaks become spaces so that they cannot split a field or a row. Quotes are
// doubled because the line sits inside a quoted SQL literal. An empty value becomes NULL in the
// procedure.
QString field(QString value)
{
    value.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return value.replace(u'\'', QStringLiteral("''"));
}

// An invalid date gives an empty field and so NULL.
QString date(const QDate& day) { return day.isValid() ? day.toString(Qt::ISODate) : QString(); }
// Written with no zone suffix, in the form the cast to timestamp reads.
QString stamp(const QDateTime& at) { return at.toString(u"yyyy-MM-dd hh:mm:ss"); }
QString number(int n) { return QString::number(n); }
// Zero stands for no value.
QString optional(int n) { return n ? QString::number(n) : QString(); } // 0: NULL
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

using Rows = std::vector<QStringList>;

class Loader {
public:
    // Appends rows of `columns.size()` fields to the table.
    void load(const QString& table, const QStringList& columns, const Rows& rows)
    {
        // Selects F1 to Fn positionally, so each row vector below must list its values in the same
        // order as its column names.
        QStringList fields;
        for (int k = 1; k <= columns.size(); ++k)
            fields << QStringLiteral("F%1").arg(k);
        batches(QStringLiteral("insert into %1 (%2)\nselect %3 from DEMO_ROWS%4(")
                    .arg(table, columns.join(QStringLiteral(", ")), fields.join(QStringLiteral(", ")))
                    .arg(columns.size()),
                QStringLiteral(");\n"), int(columns.size()), rows);
    }

    // Appends the rows as statements head + 'lines' + tail.
    void batches(const QString& head, const QString& tail, int fields, const Rows& rows)
    {
        // The procedure for a field count is emitted only once, ahead of the first statement that
        // calls it.
        if (arities_.insert(fields).second)
            script_ += splitter(fields);
        QString lines;
        // Wraps the collected lines in quotes between head and tail. With no lines it adds
        // nothing, so an empty row list leaves only the procedure.
        auto flush = [&] {
            if (!lines.isEmpty())
                script_ += head + u'\'' + lines + u'\'' + tail;
            lines.clear();
        };
        for (const QStringList& row : rows) {
            QStringList values;
            for (const QString& value : row)
                values << field(value);
            const QString line = values.join(u'\t');
            // The +1 counts the newline separator. For example, 15990 characters already held plus
            // a 20-character line go over 16000 and start a new statement. A single line longer
            // than the limit still goes out alone.
            if (lines.size() + line.size() + 1 > batchLimit)
                flush();
            lines += (lines.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
        flush();
    }

    void append(const QString& sql) { script_ += sql; }

    QString finish()
    {
        // Runs after all the data, so the generators see the largest ids loaded, including the
        // ANALITIC ids set explicitly.
        script_ += QString::fromUtf8(finalSteps);
        for (int fields : arities_)
            script_ += QStringLiteral("drop procedure DEMO_ROWS%1;\n").arg(fields);
        return script_ + QStringLiteral("commit;\n");
    }

private:
    QString script_;
    std::set<int> arities_;
};

void loadPersons(Loader& loader, const Cooperative& co)
{
    Rows rows;
    for (const Person& p : co.persons)
        rows.push_back({number(p.id), p.f, p.i, p.o, p.address, p.workPlace, p.phone, p.passportNumber,
                        p.passportOffice, date(p.passportDate), flag(p.candidate), p.phone2, p.cellphone,
                        p.cellphone2, flag(p.current), p.comment, date(p.birth), date(p.passIssued),
                        p.privateComment, p.email, date(p.entered), date(p.attorney)});
    loader.load(QStringLiteral("MEMBER"),
                {"ID", "F", "I", "O", "ADRESS", "WORK_PLACE", "PHONE", "PASSPORT_NUMBER", "PASSPORT_GRAND",
                 "PASSPORT_DATE", "CANDIDAT", "PHONE2", "CELLPHONE", "CELLPHONE2", "CHECK_INFO", "COMMENT", "BD",
                 "PASS_DATE", "PRIVAT_COMMENT", "EMAIL", "ENTER_DATE", "ATTORNEY"},
                rows);
}

void loadProperty(Loader& loader, const Cooperative& co)
{
    Rows boxes, renters;
    for (const Box& b : co.boxes)
        boxes.push_back({number(b.id), optional(b.owner), flag(b.property), b.comment, number(b.normativ),
                         date(b.propertyDate), b.history, number(b.category)});
    for (const Renter& r : co.renters)
        renters.push_back({number(r.box), number(r.member), number(r.relation)});
    loader.load(QStringLiteral("BOX"),
                {"ID", "OWNER_ID", "PROPERTY", "COMMENT", "NORMATIV", "PROP_DATE", "HISTORY", "CATEGORY_ID"}, boxes);
    loader.load(QStringLiteral("RENTER"), {"BOX_ID", "MEMBER_ID", "BR_ID"}, renters);
}

void loadCars(Loader& loader, const Cooperative& co)
{
    Rows cars, drivers;
    // ACTUAL is written as TRUE or FALSE, while the other flags are written as 1 or 0; the volume
    // keeps one decimal.
    for (const Car& c : co.cars)
        cars.push_back({c.number, c.mark, c.model, number(c.year), c.color, number(c.owner), flag(c.outdoor),
                        flag(c.persistent), c.card, QString::number(c.volume, 'f', 1), number(c.power),
                        flag(c.diesel), c.actual ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                        optional(c.ticket), c.comment});
    for (const Driver& d : co.drivers)
        drivers.push_back({d.car, number(d.member)});
    loader.load(QStringLiteral("CAR"),
                {"GOS_NUMBER", "MARK", "MODEL", "MADE_YEAR", "COLOR", "OWNER", "OUT_DOOR", "PERSIST_OUT_DOOR", "CARD",
                 "V", "POWER", "FUEL", "ACTUAL", "TICKET", "COMMENT"},
                cars);
    loader.load(QStringLiteral("DRIVER"), {"CAR_N", "MEMBER_ID"}, drivers);
    // Runs after the CAR rows exist, because it reads OUT_DOOR and ACTUAL and assigns places.
    loader.append(QString::fromUtf8(parkCars));
}

// Payments come in the order of their time stamps, so that every reading
// finds its previous one already stored.
void loadPayments(Loader& loader, const Cooperative& co)
{
    Rows plain, priced;
    for (const Payment& p : co.payments) {
        // A priced reading sends only member, stamp, box, counter, previous value, previous date
        // and receipt. Its amount and note are computed in SQL from the tariff in force at the
        // stamp.
        if (p.priced())
            priced.push_back({number(p.member), stamp(p.stamp), number(p.box), number(*p.counter),
                              number(*p.previous), p.previousDate.toString(u"dd.MM.yyyy"), optional(p.receipt)});
        else
            plain.push_back({number(p.member), stamp(p.stamp), QString::number(p.amount, 'f', 2), p.doc,
                             number(p.kind), optional(p.box), number(p.year),
                             p.counter ? number(*p.counter) : QString(), optional(p.receipt)});
    }
    loader.load(QStringLiteral("PAY"), {"MEMBER_ID", "STAMP", "AMOUNT", "DOC", "KIND", "BOX_ID", "Y", "COUNTER", "N"},
                plain);
    // The tail closes the DEMO_ROWS7 call and the derived tables R and P opened in pricedReadings.
    loader.batches(QString::fromUtf8(pricedReadings), QStringLiteral(")) R) P;\n"), 7, priced);
}

void loadQueries(Loader& loader, const Cooperative& co)
{
    // Ids are set explicitly from 1 in list order, and each layout refers to the id of its query.
    int id = 0;
    for (const Query& q : co.queries) {
        // Empty rights are written as NULL rather than as an empty string.
        loader.append(QStringLiteral("insert into ANALITIC (ID, NAME, SELECT_SQL, RIGHTS) values (%1, %2, %3, %4);\n")
                          .arg(++id)
                          .arg(sqlText(q.name), sqlText(q.sql),
                               q.rights.isEmpty() ? QStringLiteral("null") : sqlText(q.rights)));
        for (const Layout& l : q.layouts)
            loader.append(QStringLiteral("insert into SHEMA (ANALITIC_ID, NAME, XML) values (%1, %2, %3);\n")
                              .arg(id)
                              .arg(sqlText(l.name), sqlText(l.xml)));
    }
}

// A template goes in as binary literals of at most 8000 bytes each: the first
// with the row, the rest appended to the blob.
void loadReports(Loader& loader, const Cooperative& co)
{
    // 8000 bytes make 16000 hex digits per literal. After the insert, the remaining chunks are
    // appended to the blob in order with ||.
    const qsizetype chunk = 8000;
    for (const StoredReport& r : co.reports) {
        const QByteArray& bytes = r.source;
        loader.append(QStringLiteral("insert into IBE$REPORTS (IBE$REPORT_ID, IBE$REPORT_PARENT_ID, IBE$REPORT_NAME, "
                                     "IBE$REPORT_SOURCE, COPIES) values (%1, %2, %3, cast(x'%4' as blob sub_type binary), %5);\n")
                          .arg(r.id)
                          .arg(r.group)
                          .arg(sqlText(r.name), QString::fromLatin1(bytes.left(chunk).toHex()),
                               r.copies ? QString::number(r.copies) : QStringLiteral("null")));
        for (qsizetype at = chunk; at < bytes.size(); at += chunk)
            loader.append(QStringLiteral("update IBE$REPORTS set IBE$REPORT_SOURCE = IBE$REPORT_SOURCE || x'%1' "
                                         "where IBE$REPORT_ID = %2;\n")
                              .arg(QString::fromLatin1(bytes.mid(at, chunk).toHex()))
                              .arg(r.id));
    }
}

} // namespace

QString sqlText(const QString& text)
{
    // Doubles every quote and wraps the text in quotes; the argument itself is copied, not
    // changed.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString creationScript(const QString& database, const QString& user, const QString& schemaFile)
{
    // The connection speaks UTF8 while the database stores WIN1251; input then runs the schema
    // file.
    return QStringLiteral("set names UTF8;\n"
                          "create database %1 user %2 default character set WIN1251;\n"
                          "input %3;\n")
        .arg(sqlText(database), sqlText(user), sqlText(schemaFile));
}

QString dataScript(const Cooperative& co)
{
    Loader loader;
    // Persons come first because the other rows refer to them by id.
    loadPersons(loader, co);
    loadProperty(loader, co);
    loadCars(loader, co);
    loadPayments(loader, co);
    loadQueries(loader, co);
    loadReports(loader, co);
    // The plug-in built with the program.
    loader.append(QStringLiteral("insert into INTERFACE (NAME) values ('Debtors');\n"));
    // finish must come last: it adds the final steps, drops every splitter procedure and commits.
    return loader.finish();
}

} // namespace tav::demo
