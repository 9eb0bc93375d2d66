// The one rule every AD range read from a recording (file header, acquisition reply) passes through.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "context/Ostrevant3DBase.h"

TEST(ADMaxValueRule, KeepsOneToTheLargestAndReplacesTheRest) {
    const struct {
        std::int64_t value;
        int bounded;
    } cases[] = {
        {1, 1},
        {2048, 2048},
        {32768, 32768},
        {100000, 100000},
        {0, 2048},
        {-1, 2048},
        {-32768, 2048},
        {100001, 2048},
        {INT_MAX, 2048},
        {INT_MIN, 2048},
        {std::int64_t{INT_MAX} + 1, 2048},
        {std::numeric_limits<std::int64_t>::max(), 2048},
        {std::numeric_limits<std::int64_t>::min(), 2048},
        // Values that would come back into range if cut to 32 bits.
        {(std::int64_t{1} << 32) + 5, 2048},
    };
    for (const auto& c : cases) EXPECT_EQ(Ostrevant3DBase::BoundedADMaxValue(c.value), c.bounded) << c.value;
}
