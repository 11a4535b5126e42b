// Boxes and basements with their owners, and the persons attached to them.
#include "names.h"
#include "steps.h"

#include <algorithm>
#include <set>

namespace tav::demo {
namespace {

// One category row. Its yearly normative is copied into each of its boxes; the share is used only
// when drawing garages.
struct Category {
    int id;
    int normativ;
    int share; // percent of the garage boxes
};

// Rows of CATEGORY as the schema defines them.
const std::vector<Category> garageCategories = {{1, 5556, 75}, {2, 7200, 12}, {3, 9600, 5}, {5, 2778, 8}};
// Every basement gets category 4 and its normative. Its share is 0 because it is never drawn.
const Category basementCategory = {4, 1800, 0};

const Category& garageCategory(Random& random)
{
    // The roll from 0 to 99 walks the cumulative shares 75, 12, 5 and 8, which sum to 100. For
    // example, roll 80 minus 75 leaves 5, which is under 12, so it picks category 2. The fallback
    // to the first row is reached only if the shares total less than 100.
    int roll = random.below(100);
    for (const Category& c : garageCategories) {
        if (roll < c.share)
            return c;
        roll -= c.share;
    }
    return garageCategories.front();
}

QString shortName(const Person& p)
{
    // Surname with two initials, as in "Иванов И.П.".
    return QStringLiteral("%1 %2.%3.").arg(p.f, p.i.left(1), p.o.left(1));
}

Box makeBox(Random& random, int id, const Category& category, const QDate& today)
{
    Box box;
    box.id = id;
    box.category = category.id;
    box.normativ = category.normativ;
    box.property = random.percent(55);
    if (box.property)
        box.propertyDate = randomDate(random, QDate(2008, 1, 1), today);
    if (random.percent(12))
        box.comment = QString::fromUtf8(random.pick(Names::boxNotes));
    // Basements, with negative ids, are never metered; 92 percent of garages are.
    box.metered = id > 0 && random.percent(92);
    return box;
}

// Current persons who may own property: members, not workers.
std::vector<int> ownerCandidates(const Cooperative& co)
{
    std::vector<int> ids;
    for (const Person& p : co.persons)
        if (p.current && !p.candidate)
            ids.push_back(p.id);
    return ids;
}

void assignOwners(Cooperative& co, Random& random)
{
    std::vector<int> pool = ownerCandidates(co);
    random.shuffle(pool);
    const int garages = int(std::count_if(co.boxes.begin(), co.boxes.end(), [](const Box& b) { return b.id > 0; }));
    // Ninety percent of the pool, capped at the number of garages, with at least one. For example,
    // 200 candidates and 150 garages give min(180, 150) = 150.
    const int owners = std::max(1, std::min(int(pool.size()) * 9 / 10, garages));
    pool.resize(owners);
    int next = 0;
    for (Box& box : co.boxes) {
        if (box.id > 0)
            box.owner = next < owners ? pool[next++] : random.pick(pool);
        else
            box.owner = random.pick(pool);
    }
}

// Some garages changed hands within the period; their sellers are former persons.
void addSales(Cooperative& co, Random& random)
{
    std::vector<int> former;
    for (const Person& p : co.persons)
        if (!p.current)
            former.push_back(p.id);
    random.shuffle(former);
    for (Box& box : co.boxes) {
        // Each former person sells at most one box; the loop stops once they run out.
        if (former.empty())
            return;
        // Basements are never sold; each garage is sold with a 4 percent chance.
        if (box.id < 0 || !random.percent(4))
            continue;
        box.seller = former.back();
        former.pop_back();
        // The sale falls at least 60 days after the period start and 60 days before its end. The
        // history text finds seller and owner by index id−1.
        box.sold = randomDate(random, co.start.addDays(60), co.end.addDays(-60));
        box.history = QStringLiteral("%1: перешел от %2 к %3 (договор купли-продажи)")
                          .arg(box.sold.toString(u"dd.MM.yyyy"), shortName(co.persons[box.seller - 1]),
                               shortName(co.persons[box.owner - 1]));
    }
}

int relation(Random& random)
{
    const int roll = random.below(100);
    // Relations 1 to 4 come with chances of 60, 15, 10 and 15 percent.
    return roll < 60 ? 1 : roll < 75 ? 2 : roll < 85 ? 3 : 4;
}

void addRenters(Cooperative& co, Random& random, const Scale& scale)
{
    std::vector<int> people;
    for (const Person& p : co.persons)
        if (p.current)
            people.push_back(p.id);
    // For example, 300 garages and 40 basements give 36 + 6 = 42 renters.
    const int count = scale.garages * 12 / 100 + scale.basements * 15 / 100;
    std::set<std::pair<int, int>> taken;
    while (int(co.renters.size()) < count) {
        const Box& box = random.pick(co.boxes);
        const int member = random.pick(people);
        // Draws again whenever the pick is the box's owner or a pair of box and member already
        // taken.
        if (member == box.owner || !taken.insert({box.id, member}).second)
            continue;
        co.renters.push_back({box.id, member, relation(random)});
    }
}

} // namespace

void addProperty(Cooperative& co, Random& random, const Scale& scale)
{
    // Garages get ids 1 to N and basements −1 to −M; the sign tells them apart everywhere else.
    for (int id = 1; id <= scale.garages; ++id)
        co.boxes.push_back(makeBox(random, id, garageCategory(random), co.end));
    for (int id = 1; id <= scale.basements; ++id)
        co.boxes.push_back(makeBox(random, -id, basementCategory, co.end));
    // Owners come before sales, because the sale history names the owner. The plain history lines
    // then skip boxes that already have one, and renters are checked against owners.
    assignOwners(co, random);
    addSales(co, random);
    for (Box& box : co.boxes)
        if (box.history.isEmpty() && random.percent(6))
            box.history = QStringLiteral("Владелец с %1 года").arg(co.persons[box.owner - 1].entered.year());
    addRenters(co, random, scale);
}

} // namespace tav::demo
