// Stored analytics queries: each result feeds a cross-table, so it is one
// row per fact with the dimensions and measures as columns.
#include "steps.h"

namespace tav::demo {

std::vector<Query> analyticsQueries()
{
    return {
        {QStringLiteral("Платежи по годам, месяцам и видам"),
         QStringLiteral("select extract(year from p.stamp) as \"Год\",\n"
                        "  extract(month from p.stamp) as \"Месяц\",\n"
                        "  coalesce(k.name, 'Вид ' || p.kind) as \"Вид платежа\",\n"
                        "  iif(p.amount < 0, 'Начислено', 'Оплачено') as \"Операция\",\n"
                        "  p.amount as \"Сумма\"\n"
                        "from pay p\n"
                        "  left join paykind k on k.id = p.kind"),
         {}},
        {QStringLiteral("Боксы по категориям и владельцам"),
         QStringLiteral("select iif(b.id > 0, 'Бокс', 'Подвал') as \"Вид\",\n"
                        "  coalesce(c.name, 'Без категории') as \"Категория\",\n"
                        "  iif(m.check_info = 1, 'Актуальный', 'Бывший') as \"Владелец\",\n"
                        "  iif(b.property = 1, 'Оформлена', 'Не оформлена') as \"Собственность\",\n"
                        "  1 as \"Количество\",\n"
                        "  b.normativ as \"Плата в год\"\n"
                        "from box b\n"
                        "  left join category c on c.id = b.category_id\n"
                        "  left join member m on m.id = b.owner_id"),
         {}},
        {QStringLiteral("Электроэнергия по боксам"),
         QStringLiteral("select p.box_id as \"Бокс\",\n"
                        "  cast(p.stamp as date) as \"Дата\",\n"
                        "  p.q as \"Расход, кВт*ч\",\n"
                        "  p.amount as \"Сумма\"\n"
                        "from pay p\n"
                        "where p.kind = 2 and p.q is not null"),
         QStringLiteral("BUHGALTER, KASSIR")},
    };
}

} // namespace tav::demo
