#pragma once
// Printing a prepared report through Qt Print Support: the printer of the
// report's setting ("По умолчанию" is the system's default), its copies.
#include "preparedReport.h"

class QPrinter;

namespace tav::report {

// Sets the printer to the named one; "По умолчанию" or an unknown name keeps the system's default.
void choosePrinter(QPrinter& printer, const QString& name);

// Prints pages from..to (1-based, 0: all) on the printer; every page at its own size.
void printReport(const PreparedReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);

} // namespace tav::report
