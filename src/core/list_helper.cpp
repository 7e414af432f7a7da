#include "core/list_helper.h"

#include <limits>
#include <mutex>
#include <random>

namespace Quillon::Core {

namespace {

struct SharedGenerator {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

SharedGenerator& Generator() {
    static SharedGenerator generator;
    return generator;
}

// Raw 32-bit draw, or two of them joined for bounds past 32 bits.
std::uint64_t Draw(std::mt19937& engine, bool wide) {
    const std::uint64_t low = engine();
    if (!wide) return low;
    return (static_cast<std::uint64_t>(engine()) << 32) | low;
}

}  // namespace

std::size_t ListHelper::NextIndex(std::size_t bound) {
    if (bound <= 1) return 0;
    SharedGenerator& generator = Generator();
    std::lock_guard lock(generator.mutex);
    const std::uint64_t range = bound;
    const bool wide = range > (std::uint64_t{1} << 32);
    const std::uint64_t span = wide ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t{0xFFFFFFFFu};
    // The largest multiple of `range` that the draw can reach, less one: draws above it would
    // favour the small indexes, so they are drawn again.
    const std::uint64_t limit = span - (span % range + 1) % range;
    std::uint64_t value = Draw(generator.engine, wide);
    while (value > limit) value = Draw(generator.engine, wide);
    return static_cast<std::size_t>(value % range);
}

void ListHelper::Seed(std::uint32_t seed) {
    SharedGenerator& generator = Generator();
    std::lock_guard lock(generator.mutex);
    generator.engine.seed(seed);
}

}  // namespace Quillon::Core
