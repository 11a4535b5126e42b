#pragma once
// The progress of a long reading of a query's rows: once the reading has
// taken a while, a dialog over the window shows the rows read so far and the
// seconds spent, with "Отмена" to stop it.
#include <QtGlobal>

#include <memory>

class QProgressDialog;
class QWidget;

namespace tav::analytics {

class ReadingProgress final {
public:
    ReadingProgress(QWidget* window, int delayMs);
    ~ReadingProgress();
    ReadingProgress(const ReadingProgress&) = delete;
    ReadingProgress& operator=(const ReadingProgress&) = delete;

    // Told after each batch; false once the user has asked to stop.
    bool operator()(qint64 rows, qint64 elapsedMs);

    // "Прочитано строк: 12 345, прошло 3 с"
    static QString text(qint64 rows, qint64 elapsedMs);

private:
    QWidget* window;
    int delay;
    std::unique_ptr<QProgressDialog> dialog;   // made once the delay has passed
};

} // namespace tav::analytics
