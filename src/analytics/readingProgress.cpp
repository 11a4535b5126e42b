/*
 * Shows a modal progress dialog with no fixed range while a query's rows are read. The dialog is
 * created the first time the elapsed time reaches the delay. Each later call updates its label and
 * runs pending events so the dialog repaints and its cancel button can respond. The return value
 * tells the reader whether to go on.
 */
#include "readingProgress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace tav::analytics {

ReadingProgress::ReadingProgress(QWidget* parent, int delayMs) : window(parent), delay(delayMs) {}

ReadingProgress::~ReadingProgress() = default;

QString ReadingProgress::text(qint64 rows, qint64 elapsedMs) {
    // Seconds are whole and truncated, so 3999 ms shows as 3; the row count uses the current
    // locale's digit grouping.
    return QStringLiteral("Прочитано строк: %1, прошло %2 с").arg(QLocale().toString(rows)).arg(elapsedMs / 1000);
}

bool ReadingProgress::operator()(qint64 rows, qint64 elapsedMs) {
    // Below the delay nothing is shown and reading always continues: with delayMs 500, a call at
    // 300 ms returns true and creates no dialog.
    if (elapsedMs < delay) return true;
    if (!dialog) {
        // Modal to the window: nothing there changes while its rows arrive.
        dialog = std::make_unique<QProgressDialog>(window);
        dialog->setObjectName(QStringLiteral("readingProgress"));
        dialog->setWindowTitle(QStringLiteral("Чтение данных"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setCancelButtonText(QStringLiteral("Отмена"));
        dialog->setRange(0, 0);   // the number of rows to come is not known
        // With auto close and auto reset off, the dialog never hides or resets itself; it stays
        // until this object is destroyed.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        // Zero, so the dialog appears at once; the waiting is already done by the delay check
        // above.
        dialog->setMinimumDuration(0);
        dialog->show();
    }
    dialog->setLabelText(text(rows, elapsedMs));
    QCoreApplication::processEvents();
    return !dialog->wasCanceled();
}

} // namespace tav::analytics
