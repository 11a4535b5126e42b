#pragma once
// A small deterministic random source (splitmix64) with its own mapping to
// ranges, so that the demo data come out the same with every library.
#include <cstdint>
#include <vector>

namespace tav::demo {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < n, for n > 0.
    int below(int n) { return int((unsigned __int128)next() * unsigned(n) >> 64); }
    // from <= result <= to.
    int between(int from, int to) { return from + below(to - from + 1); }
    bool percent(int p) { return below(100) < p; }
    // from <= result < to, in steps of 1/1000.
    double real(double from, double to) { return from + (to - from) * below(1000) / 1000.0; }

    template <class T> const T& pick(const std::vector<T>& items) { return items[below(int(items.size()))]; }

    template <class T> void shuffle(std::vector<T>& items)
    {
        for (int i = int(items.size()) - 1; i > 0; --i)
            std::swap(items[i], items[below(i + 1)]);
    }

private:
    std::uint64_t state_;
};

} // namespace tav::demo
