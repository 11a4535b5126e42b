#include "memberColors.h"

#include <cmath>

namespace tav {

namespace {

bool listed(const QVariant& list) { return !list.toString().isEmpty(); }

// A balance is shown in rubles and kopecks, and the sum of floating amounts that
// settle each other may end a hair below zero: a debt is at least a kopeck owed.
bool owes(const QVariant& balance) { return !balance.isNull() && std::llround(balance.toDouble() * 100) < 0; }

} // namespace

PersonStanding personStanding(const QVariant& balance, const QVariant& garages, const QVariant& basements,
                              const QVariant& rentedGarages, const QVariant& rentedBasements) {
    return {.inDebt = owes(balance),
            .ownsGarages = listed(garages),
            .ownsBasements = listed(basements),
            .rentsGarages = listed(rentedGarages),
            .rentsBasements = listed(rentedBasements)};
}

QColor personTextColor(const PersonStanding& person, const QString& fieldName, const QColor& common) {
    if (fieldName == u"BD") return common;
    QColor text = common;
    if (person.inDebt && fieldName == u"BALANS") text = Qt::red;
    if (person.rentsGarages) text = QColor(0, 0, 255);
    else if (person.rentsBasements) text = QColor(0, 128, 0);
    if (person.ownsGarages) text = QColor(255, 0, 255);
    else if (person.ownsBasements) text = QColor(0, 255, 0);
    return text;
}

} // namespace tav
