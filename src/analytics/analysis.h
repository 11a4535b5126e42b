#pragma once
// One analysis: the cube of a query, the slice arranged over it, and the
// cross-table computed from both. The window's grid and the command-line
// tool work through it alike.
#include "crossTable.h"
#include "cube.h"
#include "slice.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tav::analytics {

class DataQuery;

class Analysis final : public QObject {
    Q_OBJECT
public:
    explicit Analysis(QObject* parent = nullptr);
    ~Analysis() override;

    const Cube& cube() const { return data; }
    const Slice& slice() const { return arrangement; }
    const CrossTable* table() const { return computed.get(); }
    // A cube still being read is not open: nothing is computed from it yet.
    bool isOpen() const { return !reading && !data.isEmpty(); }

    QString caption() const { return title; }
    void setCaption(const QString& caption);

    // Reads the query's rows into a new cube with a bare slice. On failure
    // the cube is left closed and empty, and the error is thrown; a reading
    // the query's progress stopped leaves it closed and empty too (false).
    bool open(DataQuery& query);
    // Closes the cube and clears the slice: nothing of the former query survives.
    void close();

    // A new arrangement; the table is computed again. Throws tav::Error when
    // it cannot be computed, leaving the former arrangement.
    void setSlice(const Slice& slice);
    // Collapsing and expanding members: the table is only laid out again.
    void setCollapsed(Axis axis, const QSet<QStringList>& paths);

    // The slice as a layout text, and a layout applied: returns the fields
    // it named that the cube lacks. Throws tav::Error for a damaged layout
    // and leaves the slice as it was.
    QString layout() const;
    QStringList applyLayout(const QString& xml);

signals:
    void cubeChanged();
    void tableChanged();
    void captionChanged(const QString& caption);

private:
    void compute();

    Cube data;
    Slice arrangement;
    std::unique_ptr<CrossTable> computed;
    QString title;
    bool reading = false;
};

} // namespace tav::analytics
