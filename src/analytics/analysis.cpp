/*
 * Holds one cube, the slice arranged over it and the cross-table computed from both, and signals
 * listeners when either changes. open reads a query with reading set, so isOpen stays false during
 * the read, and it computes a table only after a complete read. setSlice builds the new table
 * before replacing anything, while setCollapsed only lays out the existing table again.
 */
#include "analysis.h"

#include "dataQuery.h"
#include "sliceLayout.h"

namespace tav::analytics {

Analysis::Analysis(QObject* parent) : QObject(parent) {}

Analysis::~Analysis() = default;

void Analysis::setCaption(const QString& caption) {
    if (caption == title) return;
    title = caption;
    emit captionChanged(title);
}

bool Analysis::open(DataQuery& query) {
    // Clearing first means a failed or stopped read leaves nothing of the former query behind.
    close();
    bool whole = false;
    reading = true;
    try {
        whole = query.open(data);
    } catch (...) {
        reading = false;
        emit cubeChanged();
        throw;
    }
    reading = false;
    if (whole) compute();
    emit cubeChanged();
    if (whole) emit tableChanged();
    return whole;
}

void Analysis::close() {
    computed.reset();
    data.clear();
    arrangement.clear();
    emit cubeChanged();
    emit tableChanged();
}

void Analysis::compute() {
    computed = data.isEmpty() ? nullptr : std::make_unique<CrossTable>(data, arrangement);
}

void Analysis::setSlice(const Slice& slice) {
    if (data.isEmpty()) return;
    // The table is built before the arrangement is assigned, so a throwing constructor leaves both
    // the slice and the former table untouched.
    auto next = std::make_unique<CrossTable>(data, slice);
    arrangement = slice;
    computed = std::move(next);
    emit tableChanged();
}

void Analysis::setCollapsed(Axis axis, const QSet<QStringList>& paths) {
    arrangement.collapsed(axis) = paths;
    // Without a table the new paths are kept in the slice only, and a later compute applies them.
    if (computed) computed->setCollapsed(axis, paths);
    emit tableChanged();
}

QString Analysis::layout() const { return saveLayout(arrangement); }

QStringList Analysis::applyLayout(const QString& xml) {
    // The layout is resolved against the current cube so that fields it lacks can be reported back
    // as dropped.
    LoadedLayout loaded = loadLayout(xml, data);
    setSlice(loaded.slice);
    return loaded.dropped;
}

} // namespace tav::analytics
