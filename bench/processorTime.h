#pragma once
// The process's processor time, every thread counted: the embedded server works
// in the benchmark's own process, so its work counts too, and the load of the
// machine blurs this less than the time on the clock.

namespace tav::bench {

double processorMs();

} // namespace tav::bench
