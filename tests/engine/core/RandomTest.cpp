/*
 * Draws from generators with equal and different seeds and checks that equal seeds repeat and
 * ranges hold their ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

using namespace Corvel;

TEST(Random, SameSeedSameNumbersAndRangesHoldTheirEnds)
{
    Random a(42), b(42), c(43);
    bool differs = false;
    int seenMin = 0, seenMaxMinusOne = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        differs |= x != c.Range(-3, 4);
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
        seenMin += x == -3;
        seenMaxMinusOne += x == 3;
        const float f = a.Range(0.5f, 1.5f);
        EXPECT_EQ(f, b.Range(0.5f, 1.5f));
        c.Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(differs);
    // Seven integers are possible, so 2000 draws give each about 286; a floor of 200 leaves room
    // for chance.
    EXPECT_GT(seenMin, 200);
    EXPECT_GT(seenMaxMinusOne, 200);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
}
