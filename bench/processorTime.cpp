/*
 * Turns std::clock's processor ticks into milliseconds for every benchmark timing.
 */
#include "processorTime.h"

#include <ctime>

namespace tav::bench {

double processorMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

} // namespace tav::bench
