#pragma once
// Deterministic random numbers for the generator: the same seed gives the same day on
// every machine and compiler (no std:: distributions, whose results are not fixed).

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace wuxgen {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

    // SplitMix64.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform integer in [lo, hi] (both inclusive).
    int range(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<int>(next() % span);
    }

    // True with the given chance in percent.
    bool percent(int chance) { return range(0, 99) < chance; }

    // Sum of two uniform draws: a rough bell around (lo + hi) / 2.
    int bell(int lo, int hi) { return (range(lo, hi) + range(lo, hi) + 1) / 2; }

    template <typename T>
    const T& pick(const QList<T>& items) { return items.at(range(0, int(items.size()) - 1)); }
    QString pick(const QStringList& items) { return items.at(range(0, int(items.size()) - 1)); }

    // A child generator for one part of the day, so that changing one part does not
    // shift the numbers of all parts after it.
    Rng fork(std::uint64_t salt) { return Rng(next() ^ (salt * 0xD1B54A32D192ED03ull)); }

private:
    std::uint64_t state_;
};

}  // namespace wuxgen
