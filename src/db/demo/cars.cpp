// Cars of the persons, with their drivers. Parking places are handed out by
// the database from its SECTOR rows (see script.cpp).
#include "names.h"
#include "steps.h"

#include <set>

namespace tav::demo {
namespace {

// "А123ВС 77": letter, three digits, two letters, region.
QString plate(Random& random)
{
    const QString letters = QString::fromUtf8(Names::plateLetters);
    // Letters are drawn by index from the UTF-8 string, so multibyte letters count as one
    // character each.
    auto letter = [&] { return letters[random.below(int(letters.size()))]; };
    return QStringLiteral("%1%2%3%4 %5")
        .arg(letter())
        .arg(random.between(1, 999), 3, 10, QChar('0'))
        .arg(letter())
        .arg(letter())
        .arg(random.pick(Names::plateRegions));
}

Car makeCar(Random& random, const QString& number, int owner, int ticket, int thisYear)
{
    const CarModel& model = random.pick(Names::carModels);
    Car car;
    car.number = number;
    car.mark = QString::fromUtf8(model.mark);
    car.model = QString::fromUtf8(model.model);
    car.year = random.between(model.firstYear, thisYear);
    car.color = QString::fromUtf8(random.pick(Names::colors));
    car.owner = owner;
    car.volume = model.volume;
    car.power = model.power;
    car.diesel = model.diesel;
    // Each flag depends on the previous one: only an actual car can be outdoor, and only an
    // outdoor car can be persistent.
    car.actual = random.percent(92);
    car.outdoor = car.actual && random.percent(35);
    car.persistent = car.outdoor && random.percent(45);
    if (random.percent(60))
        car.card = QStringLiteral("%1").arg(random.between(1, 999999), 6, 10, QChar('0'));
    if (random.percent(50))
        car.ticket = ticket;
    if (!car.actual)
        car.comment = QStringLiteral("Продан, снят с учета");
    else if (random.percent(6))
        car.comment = QString::fromUtf8(random.pick(Names::carNotes));
    return car;
}

} // namespace

void addCars(Cooperative& co, Random& random, int count)
{
    // Owners come mostly from box holders and renters; the other pool holds current persons, who
    // serve as extra drivers and as owners of the remaining 15% of cars.
    std::vector<int> owners, others;
    for (const Box& box : co.boxes)
        owners.push_back(box.owner);
    for (const Renter& r : co.renters)
        owners.push_back(r.member);
    for (const Person& p : co.persons)
        if (p.current)
            others.push_back(p.id);

    std::set<QString> numbers;
    while (int(co.cars.size()) < count) {
        const QString number = plate(random);
        // A plate that is already taken is dropped and a new one is drawn, so the loop ends only
        // after count distinct plates.
        if (!numbers.insert(number).second)
            continue;
        const int owner = random.percent(85) ? random.pick(owners) : random.pick(others);
        // The ticket is derived from the car's position, so each car gets its own number: the
        // third car gets 1002.
        const int ticket = 1000 + int(co.cars.size());
        co.cars.push_back(makeCar(random, number, owner, ticket, co.end.year()));
        // Using a set means an extra driver who is already the owner is listed only once.
        std::set<int> drivers;
        if (random.percent(95))
            drivers.insert(owner);
        for (int extra = random.percent(30) ? random.between(1, 2) : 0; extra > 0; --extra)
            drivers.insert(random.pick(others));
        for (int driver : drivers)
            co.drivers.push_back({number, driver});
    }
}

} // namespace tav::demo
