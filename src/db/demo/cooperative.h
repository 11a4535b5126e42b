#pragma once
// The demo cooperative as plain records, in the shape of the database's tables.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tav::demo {

// How big the cooperative is and how many months of payments it has.
struct Scale {
    int persons;
    int garages;
    int basements;
    int cars;
    int months;

    static Scale demo() { return {300, 400, 60, 250, 36}; }
    static Scale bench() { return {10000, 13333, 2000, 8333, 16}; } // some 200,000 payments
};

enum PayKind { Dues = 1, Electricity = 2, TargetFee = 3 };

struct Person {
    int id = 0;
    bool male = true;
    QString f, i, o;
    QString address, workPlace, phone, phone2, cellphone, cellphone2, email;
    QString passportNumber, passportOffice;
    QDate passportDate, birth, entered, passIssued, attorney;
    bool candidate = false;
    bool current = true;
    QString comment, privateComment;
};

struct Box {
    int id = 0; // > 0 garage, < 0 basement
    int owner = 0;
    int category = 0;
    int normativ = 0;
    bool property = false;
    QDate propertyDate;
    QString comment, history;
    // The owner before `sold`, for a box that changed hands within the period.
    int seller = 0;
    QDate sold;
    bool metered = false;
};

struct Renter {
    int box = 0;
    int member = 0;
    int relation = 1;
};

struct Car {
    QString number, mark, model, color, card, comment;
    int year = 0;
    int owner = 0;
    bool outdoor = false, persistent = false, diesel = false, actual = true;
    double volume = 0;
    int power = 0;
    int ticket = 0; // 0: none
};

struct Driver {
    QString car;
    int member = 0;
};

struct Payment {
    int member = 0;
    QDateTime stamp;
    int kind = Dues;
    int box = 0;
    int year = 0;
    QString doc;
    double amount = 0;
    std::optional<int> counter;
    bool cash = false;
    int receipt = 0; // the cash receipt order's number, for cash payments
    // A metered reading after an earlier one: its amount is the consumption
    // since `previous` times the tariff in force, worked out by the database.
    std::optional<int> previous;
    QDate previousDate;

    bool priced() const { return previous.has_value(); }
};

// A saved cross-table layout of a query: its name and its XML text.
struct Layout {
    QString name, xml;
};

struct Query {
    QString name, sql, rights;
    std::vector<Layout> layouts;
};

// A stored report template (IBE$REPORTS).
struct StoredReport {
    int id = 0;
    int group = 0;      // the menu that lists it: 0 shared, 5 personal; -1 none
    QString name;
    QByteArray source;  // the template
    int copies = 0;     // 0: NULL
};

struct Cooperative {
    QDate start, end; // the period of the payments, both days included
    std::vector<Person> persons;
    std::vector<Box> boxes;
    std::vector<Renter> renters;
    std::vector<Car> cars;
    std::vector<Driver> drivers;
    std::vector<Payment> payments;
    std::vector<Query> queries;
    std::vector<StoredReport> reports;
};

// The whole cooperative, the same for the same scale and seed.
Cooperative generate(const Scale& scale, quint64 seed);

} // namespace tav::demo
