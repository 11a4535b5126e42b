#include "memberColors.h"

namespace tav {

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
