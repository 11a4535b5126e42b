#pragma once
// Layouts: a slice saved as an XML text of the program's own (versioned) and
// read back. A layout restores the same arrangement for the same query; the
// fields a query no longer has are left out and named; a text that is not a
// layout is refused as a whole, so the slice it was meant for stays as it is.
#include "slice.h"

#include <QString>
#include <QStringList>

namespace tav::analytics {

constexpr int layoutVersion = 1;

QString saveLayout(const Slice& slice);

struct LoadedLayout {
    Slice slice;
    QStringList dropped;   // the fields named in the layout that the cube lacks, by name
};

// The slice a layout holds, whatever fields it names. Throws tav::Error with a
// one-line Russian message when the text is not a layout.
Slice readLayout(const QString& xml);

// The layout for a cube: throws as readLayout does.
inline LoadedLayout loadLayout(const QString& xml, const Cube& cube) {
    LoadedLayout loaded{readLayout(xml), {}};
    loaded.dropped = loaded.slice.keepFieldsOf(cube);
    return loaded;
}

// The message for fields left out of a loaded layout; empty when none were.
QString droppedFieldsMessage(const QStringList& dropped);

} // namespace tav::analytics
