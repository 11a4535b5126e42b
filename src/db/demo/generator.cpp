#include "steps.h"

namespace tav::demo {

Cooperative generate(const Scale& scale, quint64 seed)
{
    Random random(seed);
    Cooperative co;
    // A fixed period, whatever the day the tool runs.
    co.end = QDate(2026, 11, 30);
    co.start = QDate(co.end.year(), co.end.month(), 1).addMonths(1 - scale.months);
    addPersons(co, random, scale.persons);
    addProperty(co, random, scale);
    addCars(co, random, scale.cars);
    addPayments(co, random);
    co.queries = analyticsQueries();
    co.reports = demoReports();
    return co;
}

} // namespace tav::demo
