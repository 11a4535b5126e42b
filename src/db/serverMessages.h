#pragma once
// The Russian words for the server's failures, by their codes (private to
// the data layer's error translator).
#include "errorTranslator.h"

namespace tav {

// Whether the code means that the connection to the server is gone.
bool meansLostConnection(qint64 code);

// Whether the code may mean a lost connection or a mere slip of the
// conversation with the server; the connection itself tells which.
bool mayMeanLostConnection(qint64 code);

// Why a connection could not be made or was lost, in Russian; empty for
// other codes.
QString lostConnectionReason(const ServerStatus& status);

// The Russian text for the status entry at `at`, with its arguments put in;
// empty when the code has none.
QString russianMessage(const ServerStatus& status, qsizetype at);

// A unique, foreign-key or check violation without a registered text, in
// Russian, naming the constraint, its table and the value at fault.
QString violationMessage(const ServerStatus& status, qsizetype at);

} // namespace tav
