/*
 * Posts or cancels the open edits of a group of datasets together, deepest details first. watch
 * connects to each dataset's signals to track inserted rows that the user has not changed yet and
 * keeps the list ordered by master depth. postAll cancels those untouched inserts, posts the other
 * edits and stops at the first failure; cancelAll cancels every edit.
 */
#include "pendingEdits.h"

#include "dataset.h"
#include "error.h"

#include <algorithm>

namespace tav {

namespace {

int masterDepth(const Dataset& dataset) {
    int depth = 0;
    // Counts the masters above: a detail of a detail has depth 2.
    for (const Dataset* m = dataset.master(); m; m = m->master()) ++depth;
    return depth;
}

bool editing(const Dataset& dataset) {
    return dataset.state() == Dataset::State::Edit || dataset.state() == Dataset::State::Insert;
}

} // namespace

PendingEdits::PendingEdits(QObject* parent) : QObject(parent) {}

void PendingEdits::watch(Dataset& dataset) {
    const Dataset* watched = &dataset;
    connect(&dataset, &Dataset::stateChanged, this, [this, watched](Dataset::State state) {
        // Entering Insert marks the new row untouched; any other state drops the mark.
        if (state == Dataset::State::Insert) untouched.insert(watched);
        else untouched.remove(watched);
    });
    connect(&dataset, &Dataset::rowChanged, this, [this, watched] {
        // A row change during an insert means the user filled something in, so the row will be
        // posted.
        if (watched->state() == Dataset::State::Insert) untouched.remove(watched);
    });
    connect(&dataset, &QObject::destroyed, this, [this, watched] { untouched.remove(watched); });
    datasets.append(&dataset);
    // Deeper datasets first; the stable sort keeps the order of watching among equal depths, and a
    // destroyed dataset counts as depth 0.
    std::stable_sort(datasets.begin(), datasets.end(), [](const QPointer<Dataset>& a, const QPointer<Dataset>& b) {
        return (a ? masterDepth(*a) : 0) > (b ? masterDepth(*b) : 0);
    });
}

std::optional<PendingEdits::Refusal> PendingEdits::postAll() {
    for (const QPointer<Dataset>& dataset : std::as_const(datasets)) {
        if (!dataset || !editing(*dataset)) continue;
        // A new row the user never touched is dropped rather than saved empty.
        if (untouched.contains(dataset.data())) {
            dataset->cancel();
            continue;
        }
        try {
            dataset->post();
        } catch (const Error& failure) {
            // Stops here: datasets earlier in the list stay posted and later ones keep their
            // edits.
            return Refusal{dataset.data(), failure.text};
        }
    }
    return std::nullopt;
}

void PendingEdits::cancelAll() {
    for (const QPointer<Dataset>& dataset : std::as_const(datasets))
        if (dataset && editing(*dataset)) dataset->cancel();
}

} // namespace tav
