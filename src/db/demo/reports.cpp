// Stored reports of the demo cooperative: the cash receipt order (report 123,
// opened by the persons window's command, in no menu), the debtors and the
// cars on the open lot (the shared reports, group 0) and a person's payment
// history (the personal reports, group 5). The templates are data files
// beside this one, in the program's report format.
#include "steps.h"

#include <QFile>

namespace tav::demo {

std::vector<StoredReport> demoReports()
{
    auto file = [](const char* name) {
        QFile f(QStringLiteral(":/reports/%1.xml").arg(QLatin1String(name)));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    return {
        {123, -1, QStringLiteral("Приходный кассовый ордер"), file("cashReceipt"), 1},
        {1, 0, QStringLiteral("Список должников"), file("debtors"), 0},
        {2, 0, QStringLiteral("Автомобили на открытой площадке"), file("openLot"), 0},
        {3, 5, QStringLiteral("История платежей"), file("paymentHistory"), 0},
    };
}

} // namespace tav::demo
