// The data grid over 100,000 rows against a plain QTableView over the same
// model: the time to the first picture and to scroll to the last row. The
// grid runs with everything a register window turns on: grouped titles,
// frozen columns, a footer with a sum, row highlighting and a cell hook.
// The plain view gets the grid's row height and column width, so both paint
// about the same cells (the counts are printed with the times).
// Both the elapsed time and the processor time of the program are printed:
// on a machine shared with other work the processor time is the steadier one.
#include "processorTime.h"
#include "dataGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kRows = 100'000;
constexpr int kColumns = 12;
constexpr int kColumnWidth = 110;

// Rows made up on request, answering the roles the grid asks for.
class SyntheticModel final : public QAbstractTableModel {
public:
    mutable int cellsShown = 0;   // display texts asked for: the cells painted
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) {
            ++cellsShown;
            return QStringLiteral("Ячейка %1:%2").arg(index.row()).arg(index.column());
        }
        if (role == Qt::EditRole || role == Qt::UserRole + 2) return index.row() * 10 + index.column();
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        if (role == Qt::UserRole + 1) return QStringLiteral("F%1").arg(section);
        if (role == Qt::DisplayRole) return QStringLiteral("Группа %1|Колонка %2").arg(section / 3).arg(section);
        return {};
    }
};

std::vector<tav::GridColumn> gridColumns() {
    std::vector<tav::GridColumn> columns;
    for (int c = 0; c < kColumns; ++c)
        columns.push_back({.fieldName = QStringLiteral("F%1").arg(c),
                           .caption = QStringLiteral("Группа %1|Колонка %2").arg(c / 3).arg(c),
                           .width = kColumnWidth,
                           .footer = c == 3 ? tav::GridColumn::Footer::Sum : tav::GridColumn::Footer::None});
    return columns;
}

std::unique_ptr<QWidget> makeGrid(QAbstractItemModel& model, QAbstractItemView*& body) {
    auto grid = std::make_unique<tav::DataGrid>();
    grid->setModel(&model);
    grid->setColumns(gridColumns());
    grid->setFrozenColumns(2);
    grid->setCellParams([](const tav::CellContext& cell, QColor& background, QFont&) {
        background = cell.recordNumber % 2 ? QColor(255, 255, 225) : QColor(255, 255, 240);
    });
    body = grid->view();
    return grid;
}

// A plain view as Qt sets it up: taller rows, so fewer cells on the screen.
std::unique_ptr<QWidget> makeQtDefault(QAbstractItemModel& model, QAbstractItemView*& body) {
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    body = view.get();
    return view;
}

// The same view with the grid's column width and row height.
std::unique_ptr<QWidget> makePlain(QAbstractItemModel& model, QAbstractItemView*& body) {
    auto widget = makeQtDefault(model, body);
    auto* view = static_cast<QTableView*>(body);
    view->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    const int rowHeight = view->fontMetrics().height() + 6;   // the grid's
    view->verticalHeader()->setMinimumSectionSize(rowHeight);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    return widget;
}

using Maker = std::unique_ptr<QWidget> (*)(QAbstractItemModel&, QAbstractItemView*&);

struct Timing {
    double openMs = 0;     // made, shown and painted once
    double scrollMs = 0;   // moved to the last row and painted again
    double openCpuMs = 0;
    double scrollCpuMs = 0;
    int cellsPainted = 0;  // in the first picture
};

std::map<std::string, Timing> timings;

// The fastest of the runs: on a shared machine the others measure its load.
template <Maker make>
void openAndScroll(benchmark::State& state, const std::string& name) {
    SyntheticModel model;
    Timing best{1e12, 1e12, 1e12, 1e12};
    auto keep = [](double& fastest, double value) { fastest = std::min(fastest, value); };
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double cpu = tav::bench::processorMs();
        QAbstractItemView* body = nullptr;
        auto widget = make(model, body);
        widget->resize(1200, 800);
        widget->show();
        model.cellsShown = 0;
        QImage first = widget->grab().toImage();
        best.cellsPainted = model.cellsShown;
        keep(best.openMs, double(clock.nsecsElapsed()) / 1e6);
        keep(best.openCpuMs, tav::bench::processorMs() - cpu);
        clock.restart();
        cpu = tav::bench::processorMs();
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        QImage last = widget->grab().toImage();
        keep(best.scrollMs, double(clock.nsecsElapsed()) / 1e6);
        keep(best.scrollCpuMs, tav::bench::processorMs() - cpu);
        benchmark::DoNotOptimize(first.constBits());
        benchmark::DoNotOptimize(last.constBits());
    }
    timings[name] = best;
    state.counters["open_ms"] = best.openMs;
    state.counters["scroll_ms"] = best.scrollMs;
}

void BM_DataGrid(benchmark::State& state) { openAndScroll<makeGrid>(state, "grid"); }
void BM_PlainTableView(benchmark::State& state) { openAndScroll<makePlain>(state, "plain"); }
void BM_QtDefaultTableView(benchmark::State& state) { openAndScroll<makeQtDefault>(state, "qt-default"); }

} // namespace

BENCHMARK(BM_DataGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDefaultTableView)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (timings.count("grid") && timings.count("plain")) {
        const Timing& g = timings["grid"];
        const Timing& p = timings["plain"];
        std::printf("%d rows, fastest run: first picture %.1f ms (grid) vs %.1f ms (plain), ratio %.2f; "
                    "scroll to end %.1f ms vs %.1f ms, ratio %.2f\n",
                    kRows, g.openMs, p.openMs, g.openMs / p.openMs, g.scrollMs, p.scrollMs, g.scrollMs / p.scrollMs);
        if (timings.count("qt-default")) {
            const Timing& d = timings["qt-default"];
            std::printf("against a plain view with Qt's row height (%d cells): first picture %.1f ms, ratio %.2f; "
                        "scroll to end %.1f ms, ratio %.2f\n",
                        d.cellsPainted, d.openMs, g.openMs / d.openMs, d.scrollMs, g.scrollMs / d.scrollMs);
        }
        std::printf("cells painted in the first picture: %d (grid) vs %d (plain)\n", g.cellsPainted, p.cellsPainted);
        std::printf("processor time: first picture %.1f ms vs %.1f ms, ratio %.2f; scroll to end %.1f ms vs %.1f ms, "
                    "ratio %.2f\n",
                    g.openCpuMs, p.openCpuMs, g.openCpuMs / p.openCpuMs, g.scrollCpuMs, p.scrollCpuMs,
                    g.scrollCpuMs / p.scrollCpuMs);
    }
    return 0;
}
