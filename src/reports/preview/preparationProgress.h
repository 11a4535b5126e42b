#pragma once
// A report prepared while the user sees that work is going on: the busy
// cursor, and for a report that takes more than a moment a progress window
// with the rows and pages done so far and "Отмена".
#include "preparedReport.h"

#include <optional>

class QWidget;

namespace tav::report {

class Report;

// The prepared pages; none when the user cancelled. Throws ReportError as
// Report::prepare does.
std::optional<PreparedReport> PrepareShowingProgress(Report& report, QWidget* parent);

} // namespace tav::report
