/*
 * Checks that assigning a ListenableProperty calls its listener just when the value differs, and
 * no longer once the listener is removed.
 */
#include <gtest/gtest.h>

#include "engine/core/ListenableProperty.h"

using namespace Corvel;

TEST(ListenableProperty, OnlyChangesCallTheListeners)
{
    ListenableProperty<int> coins(5);
    std::vector<int> seen;
    const auto id = coins.AddListener([&](const int& v) { seen.push_back(v); });
    coins = 5;
    coins = 7;
    coins = 7;
    coins.RemoveListener(id);
    coins = 9;
    EXPECT_EQ(seen, std::vector<int>{7});
    EXPECT_EQ(static_cast<int>(coins), 9);
}
