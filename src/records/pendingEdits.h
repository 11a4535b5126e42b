#pragma once
// The rows of a window's datasets that were typed and not yet posted, for the
// window to post when it closes: the details before their masters, so that a
// master's post does not re-read a detail list over a row still in edit. A
// new row that nobody typed into holds nothing to keep and is dropped.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace tav {

class Dataset;

class PendingEdits final : public QObject {
    Q_OBJECT
public:
    explicit PendingEdits(QObject* parent = nullptr);

    void watch(Dataset& dataset);

    struct Refusal {
        Dataset* dataset = nullptr;
        QString message;
    };
    // Posts every row in edit; stops at the first refused post and tells why.
    std::optional<Refusal> postAll();
    // Gives up every row in edit.
    void cancelAll();

private:
    QList<QPointer<Dataset>> datasets;   // details first
    QSet<const Dataset*> untouched;       // inserting a row nobody typed into yet
};

} // namespace tav
