// libFuzzer's entry for a fuzzed reader: aborts when the property that
// TAV_FUZZ_PROPERTY names (a function of tav::fuzz) fails for an input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tav::fuzz {
bool TAV_FUZZ_PROPERTY(const std::uint8_t* data, std::size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!tav::fuzz::TAV_FUZZ_PROPERTY(data, size)) std::abort();
    return 0;
}
