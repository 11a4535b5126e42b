#pragma once
// The large database the benchmarks read: created once with "tav-mkdb --scale"
// beside the benchmark (or at TAV_BENCH_DB) and kept for later runs.
#include "database.h"

#include <QString>

namespace tav::bench {

QString scaledDatabaseFile();   // creates it when missing; throws on failure
ConnectParams scaledDatabase();

} // namespace tav::bench
