#pragma once
// The steps that build the demo cooperative, in the order generate() runs them,
// and the small helpers they share.
#include "cooperative.h"
#include "random.h"

namespace tav::demo {

void addPersons(Cooperative& co, Random& random, int count);
void addProperty(Cooperative& co, Random& random, const Scale& scale); // boxes and renters
void addCars(Cooperative& co, Random& random, int count);              // cars and drivers
void addPayments(Cooperative& co, Random& random);
std::vector<Query> analyticsQueries();
std::vector<StoredReport> demoReports();

inline QDate randomDate(Random& random, const QDate& from, const QDate& to)
{
    return from.addDays(random.below(int(from.daysTo(to)) + 1));
}

inline QString digits(Random& random, int count)
{
    QString text;
    for (int k = 0; k < count; ++k)
        text += QChar('0' + random.below(10));
    return text;
}

} // namespace tav::demo
