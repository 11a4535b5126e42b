// Stored analytics queries: each result feeds a cross-table, so it is one
// row per fact with the dimensions and measures as columns. Each comes with
// layouts in the cross-table's own XML form.
#include "steps.h"

namespace tav::demo {

namespace {

// A layout: the XML declaration, the root with its version, the body.
QString layout(const char* body)
{
    // The body goes between the declaration with the opening root and the closing root, so it must
    // end with a newline, as the raw strings here do.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<crossTableLayout version=\"1\">\n") +
           QString::fromUtf8(body) + QStringLiteral("</crossTableLayout>\n");
}

Query payments()
{
    // Gives one row per PAY entry. A kind with no name shows as "Вид" and its number, and negative
    // amounts are labelled as charged. The first layout sums only paid amounts by year and month
    // against kind; the second counts and sums per kind and year. The third member, empty here,
    // holds the rights text.
    return {QStringLiteral("Платежи по месяцам и видам"),
            QStringLiteral("select cast(p.stamp as date) as \"Дата\",\n"
                           "  coalesce(k.name, 'Вид ' || p.kind) as \"Вид платежа\",\n"
                           "  iif(p.amount < 0, 'Начислено', 'Оплачено') as \"Операция\",\n"
                           "  p.box_id as \"Бокс\",\n"
                           "  p.amount as \"Сумма\"\n"
                           "from pay p\n"
                           "  left join paykind k on k.id = p.kind"),
            {},
            {{QStringLiteral("Оплаты по месяцам"), layout(R"(  <rows>
    <dimension field="Дата" parts="year month"/>
  </rows>
  <columns>
    <dimension field="Вид платежа"/>
  </columns>
  <pages>
    <dimension field="Операция"/>
  </pages>
  <measures>
    <measure field="Сумма" function="sum"/>
  </measures>
  <filter field="Операция">
    <exclude>Начислено</exclude>
  </filter>
)")},
             {QStringLiteral("Число платежей по годам"), layout(R"(  <rows>
    <dimension field="Вид платежа"/>
  </rows>
  <columns>
    <dimension field="Дата" parts="year"/>
  </columns>
  <pages>
    <dimension field="Операция"/>
  </pages>
  <measures>
    <measure field="Сумма" function="count"/>
    <measure field="Сумма" function="sum"/>
  </measures>
)")}}};
}

// Boxes are grouped into sectors of a hundred numbers; basements form one.
Query electricity()
{
    // Box n falls in sector (n−1)/100+1 with integer division: boxes 1 to 100 are sector 1 and box
    // 101 is sector 2. Only kind 2 rows with a consumption value count. The first layout starts
    // with the basements and sectors 1 to 4 collapsed on the rows.
    return {QStringLiteral("Электроэнергия по секторам и месяцам"),
            QStringLiteral("select iif(p.box_id > 0, 'Сектор ' || ((p.box_id - 1) / 100 + 1), 'Подвалы') as \"Сектор\",\n"
                           "  p.box_id as \"Бокс\",\n"
                           "  cast(p.stamp as date) as \"Дата\",\n"
                           "  p.q as \"Расход, кВт*ч\",\n"
                           "  p.amount as \"Сумма\"\n"
                           "from pay p\n"
                           "where p.kind = 2 and p.q is not null"),
            QStringLiteral("BUHGALTER, KASSIR"),
            {{QStringLiteral("Расход по секторам и месяцам"), layout(R"(  <rows>
    <dimension field="Сектор"/>
    <dimension field="Бокс"/>
  </rows>
  <columns>
    <dimension field="Дата" parts="year month"/>
  </columns>
  <measures>
    <measure field="Расход, кВт*ч" function="sum"/>
  </measures>
  <collapsed axis="rows">
    <member>Подвалы</member>
  </collapsed>
  <collapsed axis="rows">
    <member>Сектор 1</member>
  </collapsed>
  <collapsed axis="rows">
    <member>Сектор 2</member>
  </collapsed>
  <collapsed axis="rows">
    <member>Сектор 3</member>
  </collapsed>
  <collapsed axis="rows">
    <member>Сектор 4</member>
  </collapsed>
)")},
             {QStringLiteral("Средний расход по годам"), layout(R"(  <rows>
    <dimension field="Сектор"/>
  </rows>
  <columns>
    <dimension field="Дата" parts="year"/>
  </columns>
  <measures>
    <measure field="Расход, кВт*ч" function="average"/>
    <measure field="Сумма" function="sum"/>
  </measures>
)")}}};
}

// A balance is the plain sum of the amounts: charges are negative.
Query balances()
{
    // Electricity, kind 2, forms one balance and every other kind is counted as membership dues.
    // The owner's name comes from a subquery per row through the box, and the layout sorts boxes
    // by its first measure, the sum.
    return {QStringLiteral("Остатки по боксам"),
            QStringLiteral("select p.box_id as \"Бокс\",\n"
                           "  iif(p.box_id > 0, 'Бокс', 'Подвал') as \"Вид\",\n"
                           "  (select fio(m.f, m.i, m.o) from box b join member m on m.id = b.owner_id\n"
                           "    where b.id = p.box_id) as \"Владелец\",\n"
                           "  iif(p.kind = 2, 'Электроэнергия', 'Членские') as \"Баланс\",\n"
                           "  p.amount as \"Сумма\"\n"
                           "from pay p\n"
                           "where p.box_id is not null"),
            {},
            {{QStringLiteral("Долги сначала"), layout(R"(  <rows>
    <dimension field="Бокс" sort="measure" measure="0"/>
  </rows>
  <columns>
    <dimension field="Баланс"/>
  </columns>
  <pages>
    <dimension field="Вид"/>
  </pages>
  <measures>
    <measure field="Сумма" function="sum"/>
  </measures>
)")}}};
}

Query boxes()
{
    // The constant 1 per box turns a sum into a count. An owner whose check_info is not 1,
    // including a box with no owner at all, is shown as former.
    return {QStringLiteral("Боксы по категориям и владельцам"),
            QStringLiteral("select iif(b.id > 0, 'Бокс', 'Подвал') as \"Вид\",\n"
                           "  coalesce(c.name, 'Без категории') as \"Категория\",\n"
                           "  iif(m.check_info = 1, 'Актуальный', 'Бывший') as \"Владелец\",\n"
                           "  iif(b.property = 1, 'Оформлена', 'Не оформлена') as \"Собственность\",\n"
                           "  1 as \"Количество\",\n"
                           "  b.normativ as \"Плата в год\"\n"
                           "from box b\n"
                           "  left join category c on c.id = b.category_id\n"
                           "  left join member m on m.id = b.owner_id"),
            {},
            {{QStringLiteral("Категории"), layout(R"(  <rows>
    <dimension field="Категория"/>
  </rows>
  <columns>
    <dimension field="Вид"/>
  </columns>
  <pages>
    <dimension field="Собственность"/>
  </pages>
  <measures>
    <measure field="Количество" function="sum"/>
    <measure field="Плата в год" function="sum"/>
  </measures>
)")}}};
}

} // namespace

// The order here gives the ANALITIC ids 1 to 4 that loadQueries assigns.
std::vector<Query> analyticsQueries()
{
    return {payments(), electricity(), balances(), boxes()};
}

} // namespace tav::demo
