/*
 * Runs a report's preparation under a busy cursor, with a window-modal progress dialog that
 * appears only when the work lasts past a threshold. A callback passed to the preparation updates
 * the dialog at most every 50 ms and returns whether to go on. A cancelled preparation ends in
 * PreparationCancelled, which becomes an empty result; other exceptions pass on to the caller.
 */
#include "preparationProgress.h"

#include "report.h"
#include "waitCursor.h"

#include <QElapsedTimer>
#include <QProgressDialog>

namespace tav::report {

namespace {

constexpr int shownAfterMs = 700;    // a shorter preparation shows no window
constexpr int refreshEveryMs = 50;   // how often the window is brought up to date

} // namespace

std::optional<PreparedReport> PrepareShowingProgress(Report& report, QWidget* parent) {
    const WaitCursor wait;
    // The window title falls back from the template's title to the file name, and then to a
    // generic word.
    const QString name = report.design().title.isEmpty() ? report.fileName : report.design().title;
    // A range of 0 to 0 shows a busy indicator until the first update sets a real maximum.
    QProgressDialog dialog(QStringLiteral("Отчет готовится..."), QStringLiteral("Отмена"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("reportProgress"));
    dialog.setWindowTitle(name.isEmpty() ? QStringLiteral("Отчет") : name);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(shownAfterMs);
    // With auto reset on, the dialog would reset itself as soon as the value reached the maximum.
    dialog.setAutoReset(false);
    dialog.setValue(0);
    QElapsedTimer sinceShown;
    sinceShown.start();
    const auto progress = [&](int rowsDone, int rowsTotal, int pages) {
        // Calls within 50 ms of the last update only report the cancel state, so frequent calls
        // from the preparation stay cheap.
        if (sinceShown.elapsed() < refreshEveryMs) return !dialog.wasCanceled();
        sinceShown.restart();
        // The maximum is at least 1, so a report with zero rows still gets a determinate bar.
        dialog.setMaximum(std::max(rowsTotal, 1));
        dialog.setLabelText(QStringLiteral("Отчет готовится: строк %1 из %2, страниц %3").arg(rowsDone).arg(rowsTotal).arg(pages));
        dialog.setValue(std::min(rowsDone, rowsTotal));   // a window-modal dialog lets the program repaint here
        return !dialog.wasCanceled();
    };
    try {
        return report.prepare(progress);
    } catch (const PreparationCancelled&) {
        return std::nullopt;
    }
}

} // namespace tav::report
