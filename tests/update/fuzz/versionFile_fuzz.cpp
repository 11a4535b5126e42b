// libFuzzer entry: aborts when a property of the routine fails.
#include "fuzzTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!tav::fuzz::versionFileHolds(data, size)) std::abort();
    return 0;
}
