#pragma once
// Shuffling lists with one process-wide random generator.
//
// The generator is a 32-bit Mersenne Twister created on first use and seeded from the system's
// random device; tests seed it with ListHelper::Seed to get a known order. Indexes are drawn by
// rejection from the generator's raw output, so a seed gives the same order with any standard
// library.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Quillon::Core {

class ListHelper {
public:
    // Shuffles in place: for n from the list's length down to 2, pick k uniformly in 0..n-1 and
    // swap the elements at k and n-1. Lists of 0 or 1 elements draw nothing.
    template <typename List>
    static void Shuffle(List& list) {
        using std::swap;
        for (std::size_t n = list.size(); n > 1; --n) {
            const std::size_t k = NextIndex(n);
            swap(list[k], list[n - 1]);
        }
    }

    // A uniform index in 0..bound-1 from the shared generator (0 for a bound of 0 or 1, without
    // a draw).
    static std::size_t NextIndex(std::size_t bound);

    // Re-seeds the shared generator (tests, reproducible runs).
    static void Seed(std::uint32_t seed);
};

}  // namespace Quillon::Core
