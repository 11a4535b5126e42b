#pragma once
// The page of a report: paper size, orientation and margins.
#include "reportTemplate.h"

class QWidget;

namespace tav::report {

// Lets the user change the page; true when accepted.
bool editPageSetup(QWidget* parent, PageSetup& page);

} // namespace tav::report
