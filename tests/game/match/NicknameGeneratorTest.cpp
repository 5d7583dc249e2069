/*
 * Checks that the nickname list is loaded on first use, drawn from evenly and tied to the shared
 * random source, so that a seed repeats its names. The list is static and outlives the test, which
 * is why the shipped names are put back at the end.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"
#include "game/match/NicknameGenerator.h"
#include "support/GameWorld.h"

using namespace Corvel;

TEST(NicknameGenerator, DrawsEveryNameOfTheResourceFromTheSharedSource)
{
    NicknameGenerator::SetResource({"Ace", "Blaze", "Comet"});
    EXPECT_FALSE(NicknameGenerator::initialized()) << "the list is read on first use";
    Random::SeedShared(42);
    std::map<std::string, int> counts;
    std::vector<std::string> first;
    for (int i = 0; i < 300; ++i)
    {
        const std::string name = NicknameGenerator::GetRandomNickname();
        ++counts[name];
        if (i < 10)
        {
            first.push_back(name);
        }
    }
    EXPECT_TRUE(NicknameGenerator::initialized());
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [name, count] : counts)
    {
        // An even draw gives about 100 of each name in 300 tries; 60 leaves a wide margin for
        // chance.
        EXPECT_GT(count, 60) << name;
    }
    Random::SeedShared(42); // the same seed, the same opponents
    for (const std::string& name : first)
    {
        EXPECT_EQ(NicknameGenerator::GetRandomNickname(), name);
    }

    NicknameGenerator::SetResource({});
    EXPECT_EQ(NicknameGenerator::GetRandomNickname(), "");
    NicknameGenerator::SetResource(Testing::ShippedContent().nicknames);
}
