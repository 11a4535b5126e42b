// The menus of the zone items: filtering, sorting, date parts and moving a
// dimension; the function of a measure; taking either out of the slice.
#include "crossTableWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace tav::analytics {

// The menu is parented to the widget. Its last item removes the zone item from the slice through
// changeSlice.
QMenu* CrossTableWidget::itemMenu(Zone zone, int index) {
    auto* menu = new QMenu(this);
    if (zone == Zone::Measures) addMeasureItems(menu, index);
    else addDimensionItems(menu, zone, index);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Убрать из среза"), this,
                    [this, zone, index] { changeSlice([&](Slice& s) { s.remove(zone, index); }); });
    return menu;
}

void CrossTableWidget::addMeasureItems(QMenu* menu, int index) {
    // value() copies the measure so later slice changes do not affect it. If its field is not
    // found in the cube, no function items are added.
    const Measure measure = model.slice().measures.value(index);
    const int at = model.cube().fieldIndex(measure.field);
    if (at < 0) return;
    auto* group = new QActionGroup(menu);
    // One checkable item per aggregate that the field's kind allows. The action group makes them
    // exclusive, and the current function starts checked.
    for (Aggregate fn : aggregatesFor(model.cube().field(at).kind())) {
        QString name = aggregateName(fn);
        name[0] = name[0].toUpper();
        QAction* a = menu->addAction(name);
        a->setCheckable(true);
        a->setChecked(fn == measure.function);
        group->addAction(a);
        // The measure index and function are captured by value because the action fires after this
        // method has returned.
        connect(a, &QAction::triggered, this,
                [this, index, fn] { changeSlice([&](Slice& s) { s.measures[index].function = fn; }); });
    }
}

void CrossTableWidget::addDimensionItems(QMenu* menu, Zone zone, int index) {
    const Dimension dim = model.slice().dimensions(zone).value(index);
    const int at = model.cube().fieldIndex(dim.field);
    if (at < 0) return;
    // Filtering is offered in every zone, pages included.
    menu->addAction(QStringLiteral("Фильтр..."), this, [this, field = dim.field] { openFilter(field); });

    // Each dimension change is wrapped here. The index is checked against the slice at the time of
    // the click, and the saved collapsed paths for the axis are cleared, since the dimension's
    // members can change.
    auto update = [this, zone, index](const std::function<void(Dimension&)>& change) {
        changeSlice([&](Slice& s) {
            if (index < s.dimensions(zone).size()) change(s.dimensions(zone)[index]);
            s.collapsed(zone == Zone::Columns ? Axis::Columns : Axis::Rows).clear();
        });
    };
    // Sorting is offered only for the row and column zones.
    if (zone != Zone::Pages) {
        QMenu* sort = menu->addMenu(QStringLiteral("Сортировка"));
        auto* group = new QActionGroup(sort);
        auto offer = [&](const QString& text, AxisSort wanted) {
            QAction* a = sort->addAction(text);
            a->setCheckable(true);
            a->setChecked(dim.sort == wanted);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [update, wanted] { update([&](Dimension& d) { d.sort = wanted; }); });
        };
        // A default AxisSort is the ascending label order. Each item is checked when it equals the
        // dimension's current sort.
        offer(QStringLiteral("По названию, по возрастанию"), {});
        offer(QStringLiteral("По названию, по убыванию"), {AxisSort::By::Label, true, 0});
        const QList<Measure>& measures = model.slice().measures;
        // Two items per measure, naming it by index m, which the sort later checks against the
        // measure count.
        for (int m = 0; m < measures.size(); ++m) {
            const QString caption = QStringLiteral("%1 (%2)").arg(measures[m].field, aggregateName(measures[m].function));
            offer(QStringLiteral("По «%1», по возрастанию").arg(caption), {AxisSort::By::Measure, false, m});
            offer(QStringLiteral("По «%1», по убыванию").arg(caption), {AxisSort::By::Measure, true, m});
        }
    }

    if (isTemporal(model.cube().field(at).kind()) && zone != Zone::Pages) {
        QMenu* parts = menu->addMenu(QStringLiteral("Части даты"));
        for (DatePart p : {DatePart::Year, DatePart::Quarter, DatePart::Month, DatePart::Day}) {
            QString name = datePartName(p);
            name[0] = name[0].toUpper();
            QAction* a = parts->addAction(name);
            a->setCheckable(true);
            a->setChecked(dim.parts.contains(p));
            // Choosing a part drops the whole-date value first, so parts and the whole date never
            // mix. The list is sorted so levels follow DatePart order whatever the click order.
            // Unchecking the last part returns to the whole date.
            connect(a, &QAction::triggered, this, [update, p](bool on) {
                update([&](Dimension& d) {
                    d.parts.removeAll(DatePart::Value);
                    if (on && !d.parts.contains(p)) d.parts.append(p);
                    if (!on) d.parts.removeAll(p);
                    std::sort(d.parts.begin(), d.parts.end());
                    if (d.parts.isEmpty()) d.parts = {DatePart::Value};
                });
            });
        }
        QAction* whole = parts->addAction(QStringLiteral("Дата целиком"));
        whole->setCheckable(true);
        // Checked only when the dimension's parts are exactly the whole date.
        whole->setChecked(dim.parts == QList<DatePart>{DatePart::Value});
        connect(whole, &QAction::triggered, this,
                [update] { update([](Dimension& d) { d.parts = {DatePart::Value}; }); });
    }

    menu->addSeparator();
    const std::pair<Zone, const char16_t*> targets[] = {
        {Zone::Rows, u"Перенести в строки"}, {Zone::Columns, u"Перенести в столбцы"}, {Zone::Pages, u"Перенести в страницы"}};
    // A move item for each zone other than the current one, done through Slice::move with the
    // cube.
    for (const auto& [target, text] : targets) {
        if (target == zone) continue;
        menu->addAction(QString::fromUtf16(text), this, [this, zone, index, target] {
            changeSlice([&](Slice& s) { s.move(model.cube(), zone, index, target, -1); });
        });
    }
}

} // namespace tav::analytics
