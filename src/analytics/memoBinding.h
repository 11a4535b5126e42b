#pragma once
// A memo that shows and edits one text field of a dataset's current row.
// Typing edits the row; the memo is read again when the row moves, is read
// again, posted or cancelled, not while it is being typed in.
#include <QObject>
#include <QString>

#include <functional>

class QPlainTextEdit;

namespace tav {
class Dataset;
}

namespace tav::analytics {

class MemoBinding final : public QObject {
    Q_OBJECT
public:
    MemoBinding(QPlainTextEdit& memo, Dataset& dataset, QString field);
    // Failures of an edit (a refused value) are reported here.
    void setErrorHandler(std::function<void(const QString&)> handler) { showError = std::move(handler); }
    void reload();

private:
    void typed();

    QPlainTextEdit& memo;
    Dataset& data;
    QString field;
    bool loading = false;
    std::function<void(const QString&)> showError;
};

} // namespace tav::analytics
